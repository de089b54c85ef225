#pragma once
// The run's sound effects and win music, made with the engine's synthesiser and registered by path.
// (The dances' music lives under "Music/", see Audio.cpp.)
#include <array>

namespace content {

namespace sounds {
inline constexpr const char* kCharge = "Sfx/Charge";          // once at the start of a press
inline constexpr const char* kChargeLoop = "Sfx/ChargeLoop";  // held charge, loops seamlessly
inline constexpr const char* kLand = "Sfx/Land";              // landing thump
inline constexpr const char* kFail = "Sfx/Fail";
inline constexpr const char* kWin = "Jingles/Win";            // win music, played once
// Perfect landings 1 to 8 of a streak, then the ninth for every later one: a rising ladder.
inline constexpr std::array<const char*, 9> kCombo = {"Sfx/Combo1", "Sfx/Combo2", "Sfx/Combo3",
                                                      "Sfx/Combo4", "Sfx/Combo5", "Sfx/Combo6",
                                                      "Sfx/Combo7", "Sfx/Combo8", "Sfx/Combo9"};
// The ladder's notes (C major pentatonic, climbing from C5): each combo sound is led by its note.
inline constexpr std::array<const char*, 9> kComboNotes = {"C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6"};
}  // namespace sounds

void RegisterRunSounds();

}  // namespace content
