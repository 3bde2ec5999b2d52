// The console: shows video memory and reads keys, through a real terminal
// when standard input and output are terminals, otherwise headless (keys
// from a key script on standard input, the screen written out as text).
// Also the program's fatal end: pc_exit throws exit_request, main catches
// it, calls pc_close and returns the status.
#pragma once

#include <iosfwd>
#include <string>

namespace pc {

struct exit_request {
    int status;
};

// Ends the program with status (through main, which catches the request).
[[noreturn]] void pc_exit(int status);

// Opens the console; the terminal is put into raw mode. A terminal smaller
// than 80 x 25 gets a message on standard error and ends with status 1.
void pc_open();

// Opens the headless console on the given streams (tests use this).
void pc_open_headless(std::istream &script, std::ostream &screen);

// Puts the terminal back as it was (or writes the last screen when
// headless). Safe to call when nothing is open, and twice.
void pc_close();

// True while a real terminal is the console.
bool pc_is_terminal();

// Shows video memory on the terminal now (only the cells that changed).
void flush();

// Waits for one key and returns its code (the character, or 256 plus the
// scan code). The screen is shown first.
int read_key();

// True when a key can be read without waiting; its code goes to *code.
bool key_waiting(int *code);

// Drops keys typed ahead (headless: nothing to drop).
void discard_keys();

// Sounds the bell.
void beep();

// Notes an event in the headless console's screen log as a line
// "=== text ==="; a terminal shows nothing of it.
void note(const std::string &text);

} // namespace pc
