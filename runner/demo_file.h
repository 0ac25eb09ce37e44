// demo_file.h -- the demo file: the start tick and every frame's input snapshots, as plain text
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dinput.h"

// The format this program writes and reads; a demo of a higher one is refused by name.
#define DEMO_FORMAT 1
// The first line of every demo.
#define DEMO_HEADER "zaf-demo 1"

// One frame's input: the mouse's motion and buttons, and the keys down.
struct DemoFrame {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint8_t buttons = 0;  // bit i set when button i is down
    uint8_t keys[32] = {}; // bit k set when key code k is down
};

// A frame as a demo holds it: a long demo keeps millions of these for the whole run, and most
// frames have no key down, so the keys live apart in the demo's list of key codes.
struct StoredFrame {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint32_t keysAndButtons = 0; // buttons in the low 4 bits; above them, where its keys begin
};

struct Demo {
    uint32_t startTick = 0;
    std::vector<StoredFrame> frames;
    std::vector<uint8_t> keyCodes; // the codes of every frame's keys down, frame after frame
    std::string warning;           // "'name':line: ..." when a last line cut short was dropped
};

// Reads and parses the file a line at a time; anything but a regular file is refused unread.
// On failure *error says "'path':line: what is wrong", the path quoted.
bool ReadDemo(const std::string &path, Demo *demo, std::string *error);
// One frame's line, read back by ReadDemo to the same frame.
std::string FormatDemoFrame(const DemoFrame &frame);

size_t DemoLength(const Demo &demo);
// The kth frame (k below DemoLength), unpacked.
DemoFrame DemoFrameAt(const Demo &demo, size_t k);
void AddDemoFrame(Demo *demo, const DemoFrame &frame);

// The snapshots a frame stands for, as the devices give them (0x80 for down), and back.
void FrameToSnapshots(const DemoFrame &frame, BYTE keys[256], DIMOUSESTATE *mouse);
DemoFrame SnapshotsToFrame(const BYTE keys[256], const DIMOUSESTATE *mouse);
