// The pad rule: each pad's reading becomes the sources it holds (past the dead zone and the
// trigger's mark, with a margin on the way back), the sources become the controls of the mapping
// table, and a control reaches the handlers when its first holder takes it and its last lets go.
#include "platform/pad.h"

#include <cmath>

#include "platform/virtual_keys.h"
#include "window/fViewport.h"

namespace os {

namespace {

// What a pad's reading holds, once the dead zone and the trigger's mark are applied.
enum Source : unsigned {
  DpadLeft = 1u << 0,
  DpadRight = 1u << 1,
  DpadUp = 1u << 2,
  StickLeft = 1u << 3,
  StickRight = 1u << 4,
  StickUp = 1u << 5,
  Trigger = 1u << 6,
  FaceA = 1u << 7,
  FaceX = 1u << 8,
  Start = 1u << 9,
};

struct ControlRow {
  int VirtualKey;
  unsigned Sources;  // any of them holds the control
};

constexpr ControlRow ControlTable[] = {
    {VirtualKeyLeft, DpadLeft | StickLeft},
    {VirtualKeyRight, DpadRight | StickRight},
    {VirtualKeyUp, DpadUp | StickUp | Trigger},
    {VirtualKeyControl, FaceA | FaceX},
};
constexpr int ControlCount = static_cast<int>(std::size(ControlTable));

constexpr unsigned ClickSources = FaceA | Start;  // a left-button click, which starts a game

// The stick: its distance from the centre, as a share of its travel, that takes it past the
// dead zone, and the smaller one that brings it back inside.
constexpr float DeadZone = 0.25f;
constexpr float DeadZoneBack = 0.20f;
// Past the dead zone, a direction counts while the stick's share along it is at least this:
// sin 22.5 degrees, so that a diagonal holds both of its directions; less back.
constexpr float DirectionShare = 0.38f;
constexpr float DirectionShareBack = 0.30f;
// The trigger: past half-way, back below this.
constexpr float TriggerMark = 0.5f;
constexpr float TriggerMarkBack = 0.4f;

constexpr int MaxPads = 16;  // pads counted at once; more than anyone plugs in

struct PadRecord {
  bool InUse;
  int Id;  // the backend's number for the pad
  PadReading Reading;
  unsigned Held;  // the sources held, after the dead zone and the marks
};

std::array<PadRecord, MaxPads> Pads{};
std::array<bool, ControlCount> KeyboardHolds{};  // the keyboard holds the control's key
std::array<int, ControlCount> PadHolds{};        // the pads that hold the control

int ControlOfKey(int key) {
  for (int i = 0; i < ControlCount; ++i) {
    if (ControlTable[i].VirtualKey == key) return i;
  }
  return -1;
}

bool IsHeld(int control) { return KeyboardHolds[control] || PadHolds[control] > 0; }

// A level with a margin: past on it counts, and it stays counted until it falls below off.
bool Crossed(bool was, float value, float on, float off) {
  return was ? value >= off : value >= on;
}

bool Button(const PadReading& reading, PadButton button) {
  return reading.Buttons[static_cast<int>(button)];
}

float Axis(const PadReading& reading, PadAxis axis) { return reading.Axes[static_cast<int>(axis)]; }

unsigned SourcesOf(const PadReading& reading, unsigned before) {
  unsigned held = 0;
  if (Button(reading, PadButton::DpadLeft)) held |= DpadLeft;
  if (Button(reading, PadButton::DpadRight)) held |= DpadRight;
  if (Button(reading, PadButton::DpadUp)) held |= DpadUp;
  if (Button(reading, PadButton::A)) held |= FaceA;
  if (Button(reading, PadButton::X)) held |= FaceX;
  if (Button(reading, PadButton::Start)) held |= Start;
  if (Crossed(before & Trigger, Axis(reading, PadAxis::RightTrigger), TriggerMark, TriggerMarkBack))
    held |= Trigger;

  const float x = Axis(reading, PadAxis::LeftX);
  const float y = Axis(reading, PadAxis::LeftY);
  const float distance = std::hypot(x, y);
  const bool wasOut = (before & (StickLeft | StickRight | StickUp)) != 0;
  if (!Crossed(wasOut, distance, DeadZone, DeadZoneBack)) return held;
  struct Direction {
    Source Bit;
    float Share;
  };
  const Direction directions[] = {
      {StickLeft, -x / distance}, {StickRight, x / distance}, {StickUp, -y / distance}};
  for (const Direction& d : directions) {
    if (Crossed(before & d.Bit, d.Share, DirectionShare, DirectionShareBack)) held |= d.Bit;
  }
  return held;
}

// The pad's holds go from before to after: each control it takes or lets go reaches the
// handlers when that changes whether anyone holds it.
void Hold(unsigned before, unsigned after) {
  if ((after & ClickSources) && !(before & ClickSources)) {
    constexpr float CentreX = fViewport::ClientWidth / 2.0f;
    constexpr float CentreY = fViewport::ClientHeight / 2.0f;
    fViewport::Form_MouseDown(fViewport::LeftButtonBit, 0, CentreX, CentreY);
    fViewport::Form_MouseUp(fViewport::LeftButtonBit, 0, CentreX, CentreY);
  }
  for (int i = 0; i < ControlCount; ++i) {
    const bool had = before & ControlTable[i].Sources;
    const bool has = after & ControlTable[i].Sources;
    if (had == has) continue;
    const bool heldBefore = IsHeld(i);
    PadHolds[i] += has ? 1 : -1;
    if (IsHeld(i) == heldBefore) continue;
    if (has) {
      fViewport::Form_KeyDown(ControlTable[i].VirtualKey, 0);
    } else {
      fViewport::Form_KeyUp(ControlTable[i].VirtualKey, 0);
    }
  }
}

PadRecord* Find(int id) {
  for (PadRecord& pad : Pads) {
    if (pad.InUse && pad.Id == id) return &pad;
  }
  return nullptr;
}

// The pad's record, made on its first call; null when the table is full.
PadRecord* FindOrAdd(int id) {
  if (PadRecord* pad = Find(id)) return pad;
  for (PadRecord& pad : Pads) {
    if (!pad.InUse) {
      pad = PadRecord{true, id, PadReading{}, 0};
      return &pad;
    }
  }
  return nullptr;
}

void Update(PadRecord& pad) {
  const unsigned before = pad.Held;
  pad.Held = SourcesOf(pad.Reading, before);
  Hold(before, pad.Held);
}

}  // namespace

void KeyboardKeyDown(int key, int shift) {
  const int control = ControlOfKey(key);
  if (control >= 0) KeyboardHolds[control] = true;
  fViewport::Form_KeyDown(key, shift);
}

void KeyboardKeyUp(int key, int shift) {
  const int control = ControlOfKey(key);
  if (control >= 0) {
    KeyboardHolds[control] = false;
    if (IsHeld(control)) return;  // a pad holds it still
  }
  fViewport::Form_KeyUp(key, shift);
}

void PadButtonChanged(int id, PadButton button, bool held) {
  PadRecord* pad = FindOrAdd(id);
  if (!pad) return;
  pad->Reading.Buttons[static_cast<int>(button)] = held;
  Update(*pad);
}

void PadAxisChanged(int id, PadAxis axis, float value) {
  PadRecord* pad = FindOrAdd(id);
  if (!pad) return;
  pad->Reading.Axes[static_cast<int>(axis)] = value;
  Update(*pad);
}

void PadRead(int id, const PadReading& reading) {
  PadRecord* pad = FindOrAdd(id);
  if (!pad) return;
  pad->Reading = reading;
  Update(*pad);
}

void PadRemoved(int id) {
  PadRecord* pad = Find(id);
  if (!pad) return;
  const unsigned before = pad->Held;
  pad->InUse = false;
  Hold(before, 0);
}

}  // namespace os
