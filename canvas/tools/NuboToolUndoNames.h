#pragma once
// The string-table names of the undo steps the editing tools record.

inline constexpr unsigned kUndoKnife = 64500;
inline constexpr unsigned kUndoDistort = 64501;
inline constexpr unsigned kUndoFillStroke = 64502;
inline constexpr unsigned kUndoErase = 64503;
inline constexpr unsigned kUndoStencilBridge = 64504;
inline constexpr unsigned kUndoGradient = 64505;
inline constexpr unsigned kUndoCrop = 64506;
