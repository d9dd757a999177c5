// Speech through the desktop's speech service (speech-dispatcher, by
// libspeechd): the window hands over words and never waits. A thread of its
// own connects and speaks; the words wait in a short queue, of which the
// oldest are dropped when the service falls behind. A service that is
// missing, refuses or does not answer is named once in a notice, and the
// window goes on without speech. Whether to speak at all is the setting
// `speech` (auto: when AT-SPI says a screen reader runs).
#pragma once

#include <memory>
#include <string>

enum class SpeechChoice { automatic, on, off };

// The setting `speech` (or VEMI_SPEECH): auto, on or off; auto when unset,
// and a bad value is named with where it was set.
SpeechChoice speech_setting();

struct SpeechChannel;  // shared with the speech threads

struct Speech {
    std::shared_ptr<SpeechChannel> channel;
};

// Starts the speech threads (nothing for `off`). They ask AT-SPI for `auto`
// and connect to the service; the caller goes on at once.
void start_speech(Speech& s, SpeechChoice choice);
// False once speech is off, given up, or never started: then the window
// need not look at the text.
bool speech_wanted(const Speech& s);

// `words` in `language` ("de", "en"); `interrupts`: what is being said and
// what waits are stale and go first. A notice is said after what waits.
void say_words(Speech& s, const std::string& words, const char* language, bool interrupts);
// Stops what is being said and drops what waits.
void stop_speaking(Speech& s);
// The window closes: the threads end, or are left behind where the service
// holds them (the process ends without them).
void end_speech(Speech& s);
