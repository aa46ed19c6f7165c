#pragma once

class QWidget;

// The card look of a view: white background and a soft black shadow all around it (opacity 0.4,
// no offset, radius 3). Corner radius, clipping and borders are left as they are: a view that
// rounds its own corners (a cornerRadius property, or a border-radius in its style sheet) keeps
// painting its own rounded background, and the shadow follows that shape. Safe to repeat.
void applyCardShadow(QWidget *view);
