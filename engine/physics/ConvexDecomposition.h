#pragma once

// Turns polygon outlines from data into pieces that Box2D accepts as they
// are. Box2D's packaged build aborts the process on welded or collinear
// corners and on more than eight vertices, so every outline is checked and,
// if concave, split here first.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine
{

namespace ConvexDecomposition
{

// Corners closer than this are one corner.
constexpr float kMinCornerDistance = 0.005f;
// A corner whose edges turn by less than this (sine of the angle) is
// treated as lying on a straight line.
constexpr float kCollinearSine = 1e-4f;
// Smallest piece area kept.
constexpr float kMinPieceArea = 1e-6f;
// Box2D's limit on the corners of one convex piece.
constexpr int kMaxPieceVertices = 8;

// Signed area: positive when the corners run counter-clockwise.
float SignedArea(const std::vector<Vec2>& points);

// Drops welded corners (closer than kMinCornerDistance to their
// neighbour), corners on a straight line and spikes, and orders the rest
// counter-clockwise. False, with a reason, when fewer than three corners or
// no area remain.
bool CleanOutline(const std::vector<Vec2>& points, std::vector<Vec2>& out, std::string* why = nullptr);

// True when Box2D would keep these corners exactly: 3..8 of them,
// counter-clockwise, strictly convex, pairwise at least kMinCornerDistance
// apart, with area at least kMinPieceArea.
bool IsValidPiece(const std::vector<Vec2>& piece);

// Cleans an outline and splits it into valid convex pieces (ear clipping,
// then merging neighbouring pieces while they stay convex and within the
// vertex limit). False, with a reason, when the outline is degenerate or
// cannot be split (e.g. it crosses itself).
bool Decompose(const std::vector<Vec2>& outline, std::vector<std::vector<Vec2>>& pieces,
               std::string* why = nullptr);

} // namespace ConvexDecomposition

} // namespace engine
