/*
 * Test double for platform view controllers: every override only appends to a list the caller
 * holds, so several screens sharing one list leave a single ordered trace that a test can compare
 * whole.
 */
#pragma once

#include "platform/ui/ViewController.h"

#include <QStringList>

// A screen that writes each life-cycle step it receives as "name.step" into a shared log.
class LoggingScreen : public platform::ViewController
{
public:
    LoggingScreen(const QString &name, QStringList *log)
        : name_(name)
        , log_(log)
    {
        // The object name is set to the same string, so the screen can be told apart by name as
        // well as in the log.
        setObjectName(name);
    }

    void viewDidLoad() override { *log_ << name_ + QStringLiteral(".didLoad"); }
    void viewWillAppear(bool) override { *log_ << name_ + QStringLiteral(".willAppear"); }
    void viewDidAppear(bool) override { *log_ << name_ + QStringLiteral(".didAppear"); }
    void viewWillDisappear(bool) override { *log_ << name_ + QStringLiteral(".willDisappear"); }
    void viewDidDisappear(bool) override { *log_ << name_ + QStringLiteral(".didDisappear"); }

private:
    QString name_;
    // Not owned; it must outlive the screen, since every callback writes through it.
    QStringList *log_;
};
