// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QToolButton>

// A toggle whose checked state shows what it controls (the player playing,
// a loop mode on), not the clicks it had: a click only asks, and the owner
// sets the state once what it controls has changed. A screen reader hears
// the state as the button's pressed state.
class StateToggle : public QToolButton
{
public:
    explicit StateToggle(QWidget *parent = nullptr)
        : QToolButton(parent)
    {
        setCheckable(true);
    }

protected:
    void nextCheckState() override {}
};
