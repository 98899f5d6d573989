// What the demo writes to the terminal: its three prompts and the messages it ends with.
#pragma once

inline constexpr char CARD_PROMPT[] = "Select sound card:\r\n  1. SB           Please select GUS :)\r\n  2. GUS\r\n";
inline constexpr char PORT_PROMPT[] = "Port : 2x0h (2 for 220h,...)\r\n";
inline constexpr char IRQ_PROMPT[] = "IRQ:\r\n0)=2\r\n1)=3\r\n2)=5\r\n3)=7\r\n4)=10\r\n5)=11\r\n6)=12\r\n7)=15\r\n";

inline constexpr char SOUND_SETUP_ERROR[] = "Sound setup is incorrect\r\n";
inline constexpr char SOUND_FILE_ERROR[] = "Sound file loading error (or out of memory?)\r\n";
// 74 characters before the CR LF: title, 11 blanks, version, 15 blanks, a 12-character notice.
inline constexpr char END_MESSAGE[] = "Glasswander / Veltrix           (final version)               Made in 1996\r\n";
inline constexpr char INPUT_ENDED[] = "No answer at the prompt: the input has ended.\r\n";
