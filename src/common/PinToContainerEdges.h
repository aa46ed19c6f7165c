#pragma once

class QWidget;

// Keeps subview covering container exactly (top, bottom, leading and trailing edges) as the
// container resizes: how the history browser and the statistics pager fill their container with the
// pager. The subview must already be a child of the container; answers false, and changes nothing,
// when it is not.
bool pinToContainerEdges(QWidget *container, QWidget *subview);
