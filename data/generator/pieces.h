// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// A shogi pawn, 100 × 110 on a transparent ground: face up with 歩 in black
// ink, or reversed (promoted) with と in red ink.
inline constexpr int pieceWidth = 100;
inline constexpr int pieceHeight = 110;

enum class PawnSide { FaceUp, Reversed };

QImage pawn(PawnSide side);
