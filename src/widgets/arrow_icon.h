#pragma once
// A solid black up or down arrow as an icon, for tool buttons that move
// things up or down: as large and as dark as the text beside it, so that an
// enabled arrow does not look disabled; the icon's own disabled form greys it.
class QIcon;

enum class ArrowDirection { up, down };

// `side` pixels square; the arrow fills most of it.
QIcon arrow_icon(ArrowDirection direction, int side);
