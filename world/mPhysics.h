// The simulation step: every rule of a game in progress, one fixed step at a time.
#pragma once

namespace mPhysics {

constexpr float TurnRate = 4.1887903f;       // radians per second (240 degrees)
constexpr float Thrust = 200.0f;             // units per second squared, along the heading
constexpr float Drag = 1.0f;                 // per second
constexpr float FireInterval = 0.3f;         // seconds between shots
constexpr float ThrustSoundInterval = 0.075f;  // seconds between thrust sounds
constexpr float SpawnIntervalBase = 0.5f;    // seconds, plus a random 0 to 1
constexpr float Border = 256.0f;             // half-width of the field, units
constexpr float BounceSoundSpeed = 10.0f;    // units per second; a bounce is heard only above it
constexpr float AlienSpeedSlow = 35.0f;      // units per second, kinds 0, 2 and 3
constexpr float AlienSpeedFast = 50.0f;      // units per second, kind 1
constexpr double HitDistance = 16.0;         // units: a bullet closer than this hits an alien
constexpr double ContactDistance = 24.0;     // units: an alien closer than this ends the game
constexpr float MillisecondsToSeconds = 0.001f;

// Virtual-key codes of the controls.
constexpr int KeyLeft = 37;
constexpr int KeyRight = 39;
constexpr int KeyUp = 38;
constexpr int KeyCtrl = 17;

// Sound slots of the effects, as loaded at start-up.
constexpr int SoundShoot = 1;
constexpr int SoundKill = 2;
constexpr int SoundSpawn = 3;   // heard when an alien reaches the ship
constexpr int SoundThrust = 4;
constexpr int SoundBounce = 5;

// Storage order of the module's state.
extern float ThrustSoundTimer;  // seconds until the thrust sound may play again
extern float SpawnTimer;        // seconds until the next alien
extern int Score;               // aliens hit in this game
extern float StepSeconds;       // length of the current step, seconds

// Advances the game by ms milliseconds (the main loop always passes 10). Sets GameState to
// StateTitle when an alien reaches the ship; otherwise never looks at it.
void StepWorld(int ms);

}  // namespace mPhysics
