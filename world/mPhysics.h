// The simulation step: every rule of a game in progress, one fixed step at a time.
#pragma once

#include "platform/virtual_keys.h"

namespace mPhysics {

constexpr float TurnRate = 4.1887903f;         // radians per second (240 degrees)
constexpr float Thrust = 200.0f;               // units per second squared, along the heading
constexpr float Drag = 1.0f;                   // per second
constexpr float FireInterval = 0.3f;           // seconds between shots
constexpr float ThrustSoundInterval = 0.075f;  // seconds between thrust sounds
constexpr float SpawnIntervalBase = 0.5f;      // seconds, plus a random 0 to 1
constexpr float KindScale = 4.0f;              // Kind is the whole part of 4 x r squared
constexpr float Border = 256.0f;               // half-width of the field, units
constexpr float BounceSoundSpeed = 10.0f;      // units per second; a bounce is heard only above it
constexpr float AlienSpeedSlow = 35.0f;        // units per second, kinds 0, 2 and 3
constexpr float AlienSpeedFast = 50.0f;        // units per second, kind 1
constexpr double HitDistance = 16.0;           // units: a bullet closer than this hits an alien
constexpr double ContactDistance = 24.0;       // units: an alien closer than this ends the game
// The squared distances compared in their place: the same decision without a square root.
constexpr double HitDistanceSquared = HitDistance * HitDistance;
constexpr double ContactDistanceSquared = ContactDistance * ContactDistance;
// Seconds per millisecond, in double: 10 x 0.001f would round to 0.010000001, not 0.0099999998.
constexpr double MillisecondsToSeconds = 0.001;

// Thrust trail and hit burst.
constexpr int TrailCount = 1;
constexpr float TrailSpread = 5.0f;  // units
constexpr int BurstCount = 50;
constexpr float BurstSpread = 15.0f;  // units

// Virtual-key codes of the controls, as the key table gives them.
constexpr int KeyLeft = os::VirtualKeyLeft;
constexpr int KeyRight = os::VirtualKeyRight;
constexpr int KeyUp = os::VirtualKeyUp;
constexpr int KeyCtrl = os::VirtualKeyControl;

// Sound slots of the effects; Main loads the sounds into them.
constexpr int SoundShoot = 1;
constexpr int SoundKill = 2;
constexpr int SoundSpawn = 3;  // heard when an alien reaches the ship
constexpr int SoundThrust = 4;
constexpr int SoundBounce = 5;

// How each effect is played: pan (0 is the centre), linear volume, pitch factor. The kill
// sound's pitch varies by KillPitchSpread x (r - 0.5) about its own, r a fresh random draw.
struct EffectSetting {
  int Slot;
  float Pan;
  float Volume;
  float PitchFactor;
};
constexpr EffectSetting ThrustEffect{SoundThrust, 0.0f, 0.05f, 1.5f};
constexpr EffectSetting ShotEffect{SoundShoot, 0.0f, 0.4f, 0.5f};
constexpr EffectSetting BounceEffect{SoundBounce, 0.0f, 0.5f, 2.0f};
constexpr EffectSetting KillEffect{SoundKill, 0.0f, 0.4f, 0.5f};
constexpr EffectSetting ContactEffect{SoundSpawn, 0.0f, 1.0f, 0.5f};
constexpr float KillPitchSpread = 0.1f;

// Storage order of the module's state.
extern float ThrustSoundTimer;  // seconds until the thrust sound may play again
extern float SpawnTimer;        // seconds until the next alien
extern int Score;               // aliens hit in this game
extern float StepSeconds;       // length of the current step, seconds

// Advances the game by ms milliseconds (the main loop always passes 10). Sets GameState to
// StateTitle when an alien reaches the ship; otherwise never looks at it.
void StepWorld(int ms);

}  // namespace mPhysics
