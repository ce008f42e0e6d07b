// The settings panel's two tables of text slots and the 8-bit texts stored in them.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>

inline constexpr int kSlotCount = 39;        // slots per table
inline constexpr int kSlotSize = 4096;       // bytes per slot, the terminating zero included
inline constexpr int kOptionCount = 19;      // slots 0-18: the converter's options, in command-line order
inline constexpr int kSavedSlotCount = 23;   // value slots 0-22 go to the settings file
inline constexpr int kSavedValueCount = 30;  // values kept of what the settings file holds
inline constexpr char kValueEnd = '`';       // ends every stored value

// Value slots that are not converter options.
inline constexpr int kCoverSlot = 19;
inline constexpr int kOutputFolderSlot = 20;
inline constexpr int kColorModeSlot = 21;
inline constexpr int kFontModeSlot = 22;

// A zero-terminated byte string of at most kSlotSize - 1 bytes.
using TextSlot = std::array<char, kSlotSize>;

// `ep` holds the converter's option texts, `dat` the values behind them, each ended by a backtick:
// a backtick alone is a setting left blank, an empty slot one never written.
struct SettingTables {
    std::array<TextSlot, kSlotCount> ep{};
    std::array<TextSlot, kSlotCount> dat{};
};

// The 8-bit bytes of a text: UTF-8 on this platform.
QByteArray to_local_chars(const QString& text);

// Copies the bytes into the slot with its terminating zero, cut at a character boundary when they
// do not fit.
void copy_to_slot(TextSlot& slot, const QByteArray& bytes);

// Stores a value as it is, followed by its backtick, cut at a character boundary when it does not
// fit.
void store_value(TextSlot& slot, const QString& value);

// The bytes the slot holds, up to its terminating zero.
QByteArray slot_bytes(const TextSlot& slot);
