/*
 * Passes the scene's `link` to the device; with no device service, a press does nothing.
 */
#include "game_flow/outrojogos.h"

#include "platform/device.h"

namespace bg {

void outrojogos::Describe(Fields<outrojogos>& f) {
  f("link", &outrojogos::link);
}

void outrojogos::linkSend() {
  if (Device* device = engine().services().device) device->OpenUrl(link);
}

}  // namespace bg
