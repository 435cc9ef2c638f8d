#pragma once

// Registers the classes every subsystem folder gives the game (entity makers,
// service makers, the classes level scripts see) on the process's entity
// factory, once, exactly as the program does at start-up. Tests that make a
// world call it first, so that their worlds know the game's classes; the
// headless world does it for them.
void UseGameClasses();
