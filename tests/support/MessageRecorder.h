#pragma once
// Records what the application's handler would show in a modal box, for as long as it lives.

#include <lustrel/components/Forms.h>

#include <string>
#include <vector>

struct MessageRecorder {
    MessageRecorder()
    {
        previous = lustrel::SetMessageBoxFunction(
            [this](const std::string& text, const std::string&) { shown.push_back(text); });
    }
    ~MessageRecorder() { lustrel::SetMessageBoxFunction(previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    std::vector<std::string> shown;
    lustrel::TMessageBoxFunction previous;
};
