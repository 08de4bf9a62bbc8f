-- The program's key codes and keyboard modifiers, as the key events carry them.
Keys = {
  Escape = 1, Tab = 2, Backspace = 3, Enter = 5, Delete = 7,
  Home = 10, End = 11, PageUp = 12, PageDown = 13, Space = 32,
  Up = 14, Down = 15, Left = 16, Right = 17,
  Numpad1 = 142, Numpad2 = 143, Numpad3 = 144, Numpad4 = 145, Numpad5 = 146,
  Numpad6 = 147, Numpad7 = 148, Numpad8 = 149, Numpad9 = 150,
  F1 = 128, F12 = 140,
}

Modifiers = { None = 0, Ctrl = 1, Alt = 2, Shift = 4 }

MouseButtons = { None = 0, Left = 1, Right = 2, Middle = 3 }
