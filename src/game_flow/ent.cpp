/*
 * Binds the mode sets' object references to the field names that scene data uses.
 */
#include "game_flow/ent.h"

namespace bg {

void Ent::Describe(Fields<Ent>& f) {
  f("Player", &Ent::Player)("PlayerMoto", &Ent::PlayerMoto)("CvMoto", &Ent::CvMoto);
  f("CvPlayer", &Ent::CvPlayer)("CamPlayer", &Ent::CamPlayer)("CamMoto", &Ent::CamMoto);
  f("Spaw", &Ent::Spaw)("Camsair", &Ent::Camsair);
}

}  // namespace bg
