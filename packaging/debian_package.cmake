# The Debian package: cpack -G DEB in the build folder writes bikegame_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bikegame)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The bikegame developers")
set(CPACK_PACKAGE_CONTACT "The bikegame developers <bikegame@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D bicycle riding game with hops, wheelies and air time")
set(CPACK_PACKAGE_DESCRIPTION
    "Ride a physically simulated bicycle through a fenced park of hills, kickers, rollers, a pump
track and a bowl: pedal, steer and lean, hop, wheelie and spin in the air. Keyboard and mouse,
gamepad or touch screen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BG_HOMEPAGE})
# The libraries the program links come from dpkg-shlibdeps. OpenGL is not linked: libepoxy opens
# libGL or libEGL when the game starts, and Mesa draws where there is no other driver (and
# headless, through EGL without a display). The interface font is read from fonts-open-sans.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libgl1, libegl1, libgl1-mesa-dri, libegl-mesa0, libglx-mesa0, fonts-open-sans")
# "More games" opens the browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
