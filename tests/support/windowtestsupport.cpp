/*
 * Keeps one message sink for the whole test process. A CapturedMessages diverts it into its own
 * list while it lives, and on destruction diverts it back to what the first divert returned.
 */
#include "tests/support/windowtestsupport.h"

MessageSink &TestMessages()
{
    static MessageSink messages;
    return messages;
}

CapturedMessages::CapturedMessages()
    : m_previous(TestMessages().divert(receiver()))
{
}

CapturedMessages::~CapturedMessages()
{
    TestMessages().divert(std::move(m_previous));
}

MessageSink::Receiver CapturedMessages::receiver()
{
    return [this](const QString &text) { messages << text; };
}
