#pragma once
// What a refusal of the core carries for whoever shows it: the icon of its
// report and the control it points at. The core names them; only the window
// logic turns them into a balloon or a message box.

namespace kavrin {

// The two balloon icons of error reports, plus the neutral ones.
enum class BalloonIcon { None = 0, Information = 1, Warning = 2, Error = 3 };

// Number of the main window itself, where a report points at no control.
inline constexpr int kMainWindow = 0;

}  // namespace kavrin
