// Basic value types of the host's plug-in interface.
#pragma once
#include <cstdint>

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using bool16 = int16;
using textchar = char16_t;
using UTF16TextChar = char16_t;
using UTF32TextChar = char32_t;

constexpr bool16 kTrue = 1;
constexpr bool16 kFalse = 0;

// IDs are plain numbers; the call an ID is passed to tells its kind.
using ClassID = uint32;
using PMIID = uint32;
using ImplementationID = uint32;
using PluginID = uint32;
using WidgetID = uint32;
using ActionID = uint32;
using RsrcID = uint32;

constexpr ClassID kInvalidClass = 0;
constexpr PMIID kInvalidInterfaceID = 0;
constexpr ImplementationID kInvalidImpl = 0;
constexpr WidgetID kInvalidWidgetID = 0;

using ErrorCode = int32;
constexpr ErrorCode kSuccess = 0;
constexpr ErrorCode kFailure = 1;
constexpr ErrorCode kCancel = 2;
