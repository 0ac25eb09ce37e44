// demo_file.h -- the demo file: the start tick and every frame's input snapshots, as plain text
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dinput.h"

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

struct Demo {
    uint32_t startTick = 0;
    std::vector<DemoFrame> frames;
};

// Parses a demo's text; on failure *error says "name:line: what is wrong".
bool ParseDemo(const std::string &text, const std::string &name, Demo *demo, std::string *error);
bool ReadDemo(const std::string &path, Demo *demo, std::string *error);
// One frame's line, parsed back by ParseDemo to the same frame.
std::string FormatDemoFrame(const DemoFrame &frame);

// The snapshots a frame stands for, as the devices give them (0x80 for down), and back.
void FrameToSnapshots(const DemoFrame &frame, BYTE keys[256], DIMOUSESTATE *mouse);
DemoFrame SnapshotsToFrame(const BYTE keys[256], const DIMOUSESTATE *mouse);
