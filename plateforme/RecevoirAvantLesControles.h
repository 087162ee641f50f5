#pragma once

class QWidget;

// The window sees every key (and every mouse event) before its controls, whichever of them has
// the focus: its event filter is installed on itself and on each control it holds.
void RecevoirAvantLesControles(QWidget *fenetre);
