#pragma once

#include "platform/ui/Sprite.h"

namespace lr::content::icons {

// The game's icons, drawn in code. Content gives each sprite of a sprite set its picture by
// name ({"Coin", 1.0f, colour, icons::Coin}); a sprite without one is drawn as a plain panel.
void Coin(platform::SpriteCanvas& a);
void Sapphire(platform::SpriteCanvas& a);
void Check(platform::SpriteCanvas& a);
void Lock(platform::SpriteCanvas& a);
void Music(platform::SpriteCanvas& a);
void Speaker(platform::SpriteCanvas& a);
void Vibrate(platform::SpriteCanvas& a);
void Swipe(platform::SpriteCanvas& a);
void Tap(platform::SpriteCanvas& a);
void Pause(platform::SpriteCanvas& a);
void Play(platform::SpriteCanvas& a);
void Restart(platform::SpriteCanvas& a);
void Home(platform::SpriteCanvas& a);
void Wrench(platform::SpriteCanvas& a);
void Video(platform::SpriteCanvas& a);
void ArrowLeft(platform::SpriteCanvas& a);
void ArrowRight(platform::SpriteCanvas& a);
void Experience(platform::SpriteCanvas& a);
void MissionPoints(platform::SpriteCanvas& a);
void Close(platform::SpriteCanvas& a);
void Gear(platform::SpriteCanvas& a);
void Bolt(platform::SpriteCanvas& a);
void Target(platform::SpriteCanvas& a);
void Trophy(platform::SpriteCanvas& a);
void Road(platform::SpriteCanvas& a);
void Car(platform::SpriteCanvas& a);
void Flag(platform::SpriteCanvas& a);
void Cone(platform::SpriteCanvas& a);
void Heli(platform::SpriteCanvas& a);
void Dot(platform::SpriteCanvas& a);
// A rank badge: its colour, chevrons and star follow the rank.
platform::SpriteArt Badge(int rank);

}  // namespace lr::content::icons
