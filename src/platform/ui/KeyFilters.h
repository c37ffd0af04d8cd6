// Key filters of the text boxes: each takes the character code of a pressed
// key and returns the code to keep, 0 meaning the key is discarded.
#pragma once

namespace cc::ui {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyUp = 38;    // key codes of the key-up event
inline constexpr int kKeyDown = 40;

// Password boxes: discards "+", carriage return and vertical tab.
int KeyFilterPassword(int key);
// Code boxes: keeps A-Z, 0-9 and Backspace, turns a-z into capitals.
int KeyUpperAlphaNum(int key);
// Number boxes: keeps 0-9 and Backspace.
int KeyDigitsOnly(int key);

} // namespace cc::ui
