// The keys of the preferences store, one name each: what the game reads and writes, and what the
// replay state line lists. An indexed key (player names, ball choices, the high-score table) is a
// stem that mainScript::indexed(stem, i) completes with the index ("playerName0" .. "playerName3").
// A key once shipped keeps its spelling: stores written by earlier versions are read with it.
#pragma once

namespace store_keys {

// Settings.
inline constexpr const char* kLanguage = "language";
inline constexpr const char* kSoundEnabled = "soundEnabled";
inline constexpr const char* kSoundCheersEnabled = "soundCheersEnabled";
inline constexpr const char* kMusicVol = "musicVol";
inline constexpr const char* kSpinAfterThrow = "spinAfterThrow";
inline constexpr const char* kReducedMotion = "reducedMotion";

// Start-ups counted, and the rate prompt answered (a stem completed with the version).
inline constexpr const char* kStartupCounter = "startupCounter";
inline constexpr const char* kUserRated = "userRated";

// Players and their balls (stems, indexed 0..3).
inline constexpr const char* kPlayerName = "playerName";
inline constexpr const char* kBallSelectionGroup = "ballSelectionGroup";
inline constexpr const char* kCurSelectedBall = "curSelectedBall";
inline constexpr const char* kRandomBallEnabled = "randomBallEnabled";

// Lifetime statistics of one-player games.
inline constexpr const char* kTotalStrikesVal = "totalStrikesVal";
inline constexpr const char* kTotalSparesVal = "totalSparesVal";
inline constexpr const char* kTotalThrowsVal = "totalThrowsVal";
inline constexpr const char* kTotalGamesPlayed = "totalGamesPlayed";
inline constexpr const char* kTotalScore = "totalScore";
inline constexpr const char* kBestScore = "bestScore";

// The high-score table (stems, indexed by rank).
inline constexpr const char* kHighscoresName = "highscoresName";
inline constexpr const char* kHighscoresVal = "highscoresVal";

} // namespace store_keys
