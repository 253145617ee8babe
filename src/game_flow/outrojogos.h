// The more-games link of the pause panel.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class outrojogos : public Component {
 public:
  std::string link;  // the page of more games

  // Opens `link` in the browser. The device takes only http and https addresses, as one
  // argument (never through a shell); another scheme is refused with one log line.
  void linkSend();

  static void Describe(Fields<outrojogos>& f);
};

}  // namespace bg
