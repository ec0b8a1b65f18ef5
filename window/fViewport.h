// The game window: the one screen that is drawn into and the one source of input.
// Its handlers only record input; two of them also change the game state.
#pragma once

namespace fViewport {

constexpr int ClientWidth = 512;   // pixels
constexpr int ClientHeight = 512;  // pixels
constexpr const char* Caption = "Vexmoor";

// Called by Main at start-up: creates the window and shows it non-modally.
void Show();

// The bits of the handlers' shift argument: the modifier keys held.
constexpr int ShiftBit = 1;
constexpr int CtrlBit = 2;
constexpr int AltBit = 4;

// The bits of their button argument: the one button pressed or let go, or for a move every
// button held.
constexpr int LeftButtonBit = 1;
constexpr int RightButtonBit = 2;
constexpr int MiddleButtonBit = 4;

// The seven events, called from the message processing of the platform layer (os::
// ProcessMessages), which says what each backend passes in and when (platform/display.h).
void Form_KeyDown(int keyCode, int shift);
void Form_KeyUp(int keyCode, int shift);
void Form_MouseDown(int button, int shift, float x, float y);
void Form_MouseUp(int button, int shift, float x, float y);
void Form_MouseMove(int button, int shift, float x, float y);
void Form_Resize();
void Form_Unload();

}  // namespace fViewport
