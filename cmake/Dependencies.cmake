# Every dependency is a Debian package installed by scripts/install-deps; nothing is downloaded.
find_package(PkgConfig REQUIRED)
# Debian's BulletConfig.cmake has broken relative paths; pkg-config is right.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_package(SDL2 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)  # screenshots deflate through it
# stb: libstb.so already holds the implementations.
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(bg_stb INTERFACE)
target_include_directories(bg_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(bg_stb INTERFACE ${STB_LIBRARY})
