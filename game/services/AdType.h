#pragma once
// What a rewarded video on a screen pays for; only its name is written to the log when a reward comes.
enum class AdType { REVEAL = 0, REMOVE = 1, MONEY = 2 };

const char* AdTypeName(AdType type);
