// The layout of a compiled rule base (".rbs") and of the run file that
// gathers them ("runfile"): the header fields and regions, the limits, the
// type codes and flag bits of a variable record, the codes of the rule
// records and settings, and the run file's magic and directory. The
// compiler's writer, the linker and the engine's loader all take them from
// here. Every field is little-endian, with no padding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rbs {

// ---- Compiled rule base ------------------------------------------------------

// The header: six longs at offset 0, in this order. Absolute offsets count
// from the first byte of the file (of the run-file section).
enum header_field : int {
    HDR_STRING_TABLE_OFFSET, // absolute offset of the string table
    HDR_STRING_TABLE_SIZE,   // its length in bytes
    HDR_VAR_INFO_OFFSET,     // absolute offset of the variable section
    HDR_EXTERN_SYMBOL_OFFSET,// absolute offset of the LOAD list
    HDR_CODE_OFFSET,         // absolute offset of the code
    HDR_CODE_SIZE,           // its length in bytes
    HEADER_FIELDS
};
inline constexpr long FIELD_SIZE = 4;
inline constexpr long HEADER_SIZE = HEADER_FIELDS * FIELD_SIZE;

// The file offset of a header field.
constexpr long header_offset(header_field f) { return f * FIELD_SIZE; }

// Every header field holds this until the writer finishes: a file that still
// has it is the output of a failed compilation.
inline constexpr std::int32_t HEADER_PLACEHOLDER = -1;

// The title block follows the header: the title's display text, a double
// quote, the title name, a double quote. Template texts end with one too.
inline constexpr long TITLE_OFFSET = HEADER_SIZE;
inline constexpr char TEXT_END = '"';

// The LOAD list: one line per rule base, its name followed by this suffix,
// which is also the extension of a compiled rule base.
inline constexpr const char RBS_SUFFIX[] = ".rbs";
inline constexpr std::size_t RBS_SUFFIX_LENGTH = sizeof RBS_SUFFIX - 1;
inline constexpr char LINE_END = '\n';

// Variable type codes of a variable record.
enum type_code : std::uint8_t {
    T_BOOLEAN = 2,
    T_INTEGER = 3,
    T_DOUBLE = 4,
    T_STRING = 6,
    T_GROUP = 7,
};

// True for one of the five type codes.
constexpr bool valid_type(std::uint8_t t) {
    return t == T_BOOLEAN || t == T_INTEGER || t == T_DOUBLE || t == T_STRING || t == T_GROUP;
}

// The name of a type code, null for another value.
constexpr const char *type_name(std::uint8_t t) {
    switch (t) {
    case T_BOOLEAN: return "BOOLEAN";
    case T_INTEGER: return "INTEGER";
    case T_DOUBLE: return "DOUBLE";
    case T_STRING: return "STRING";
    case T_GROUP: return "GROUP";
    default: return nullptr;
    }
}

// Flag bits of a variable record. The value bytes are present only when the
// record has a value and is not EXTERN.
enum var_flag : std::uint8_t {
    F_EXTERN = 0x01,
    F_VALUE = 0x02,
    F_CLEAR = 0x04,
    F_HIDE = 0x08,
    F_GLOBAL = 0x10,
    F_VOLUNTEERABLE = 0x20,
    F_OVERRIDABLE = 0x40,
};

// True when a record with `flags` carries its value bytes.
constexpr bool has_value_bytes(std::uint8_t flags) {
    return (flags & (F_EXTERN | F_VALUE)) == F_VALUE;
}

// Statement types and antecedent connections of the rule records.
enum stmt_code : std::uint8_t { STMT_CONDITION = 0, STMT_ACTION = 4, STMT_FRAME = 5 };
enum connection_code : std::uint8_t { CONNECT_AND = 1, CONNECT_OR = 2 };

constexpr bool valid_stmt_type(std::uint8_t t) {
    return t == STMT_CONDITION || t == STMT_ACTION || t == STMT_FRAME;
}

// The four settings bytes: their largest values and their defaults when the
// source sets none.
inline constexpr std::uint8_t CONFIDENCE_MAX = 1, THRESHOLD_MAX = 100, GOALSELECT_MAX = 1,
                              CHAINMODE_MAX = 2;
inline constexpr int CONFIDENCE_DEFAULT = 0, THRESHOLD_DEFAULT = 50, GOALSELECT_DEFAULT = 0,
                     CHAINMODE_DEFAULT = 0;

// ---- Limits ------------------------------------------------------------------

// The run file's two buffer sizes must stay below this. Each buffer holds its
// block and the NUL stored behind it, so a string table or a code has at
// most BLOCK_MAX bytes.
inline constexpr long BUFFER_LIMIT = 65536;
inline constexpr long BLOCK_MAX = BUFFER_LIMIT - 2;
// A rule base name in the run file's directory.
inline constexpr std::size_t RBASE_NAME_MAX = 11;
// A text of the string table.
inline constexpr std::size_t STRING_MAX = 99;
// Variable and rule numbers fit the engine's 16-bit signed map entries and
// setter numbers.
inline constexpr long NUMBER_MAX = 32767;
// Goals nest no deeper than the compiler's parse stack.
inline constexpr int GOAL_DEPTH_MAX = 150;

// ---- Run file ----------------------------------------------------------------

inline constexpr const char RUNFILE_NAME[] = "runfile";

// The run file begins with the magic (no NUL) and the directory position.
inline constexpr const char MAGIC[] = "VQZ!";
inline constexpr long MAGIC_SIZE = sizeof MAGIC - 1;
inline constexpr long DIRECTORY_POSITION_OFFSET = MAGIC_SIZE;
inline constexpr long RUNFILE_HEADER_SIZE = MAGIC_SIZE + FIELD_SIZE;

// The directory: string buffer size (long), code buffer size (long), the
// count N (uint), N section positions (long), then N name lines.
inline constexpr long DIR_STRING_BUFFER = 0;
inline constexpr long DIR_CODE_BUFFER = 4;
inline constexpr long DIR_COUNT = 8;
inline constexpr long DIR_POSITIONS = 10;

} // namespace rbs
