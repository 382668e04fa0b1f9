// The Qt window's message queue: posted messages, real Qt input, the menu, the close box,
// timers, paints, message boxes under a modal loop, and destruction.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <ostream>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "platform/cp932.h"
#include "platform/qt/qt_window.h"
#include "qt_test_app.h"

// Readable records in failure messages.
[[maybe_unused]] static void PrintTo(const MessageRecord& m, std::ostream* os) {
    *os << "{0x" << std::hex << m.code << ", 0x" << m.wParam << ", 0x" << m.lParam << std::dec << "}";
}

namespace {


struct RecordingProcedure : WindowProcedure {
    std::vector<MessageRecord> got;
    void WindowProc(const MessageRecord& m) override { got.push_back(m); }
    int Count(uint32_t code) const {
        int n = 0;
        for (const MessageRecord& m : got) n += m.code == code;
        return n;
    }
};

// One drain of the queue, as the game loop does it, without the paint, mouse-move and
// window-move records the window system may add.
std::vector<MessageRecord> Drain(QtWindow& w, bool keep_paint = false) {
    std::vector<MessageRecord> out;
    MessageRecord m;
    while (w.PeekMessage(m)) {
        if ((m.code == Msg::Paint && !keep_paint) || m.code == Msg::MouseMove ||
            m.code == Msg::Move)
            continue;
        out.push_back(m);
    }
    return out;
}

void SendKey(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent e(type, key, mods);
    QApplication::sendEvent(to, &e);
}

TEST(QtEventPumpTest, PostedMessagesAndInputShareOneQueue) {
    EnsureApp();
    QtWindow window;
    window.Show();
    Drain(window);
    QWidget* client = window.ClientWidget();
    const double ratio = client->devicePixelRatioF();

    window.PostMessage({Msg::Command, 1234, 5});
    SendKey(client, QEvent::KeyPress, Qt::Key_Tab);  // Tab reaches the game, not the focus chain
    SendKey(client, QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
    SendKey(client, QEvent::KeyPress, Qt::Key_Escape);
    QPointF at(10, 20);
    for (QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        QMouseEvent e(type, at, client->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(client, &e);
    }
    const int64_t point = PackPoint(int32_t(10 * ratio), int32_t(20 * ratio));
    const std::vector<MessageRecord> expected = {
        {Msg::Command, 1234, 5},
        {Msg::KeyDown, VKey::Tab, 1},
        {Msg::SysKeyDown, VKey::Return, 1 | (1 << 29)},
        {Msg::KeyDown, VKey::Escape, 1},
        {Msg::LButtonDown, MouseKeys::LButton, point},
        {Msg::LButtonUp, 0, point},
        {Msg::LButtonDown, MouseKeys::LButton, point},  // the double click is a second press
    };
    EXPECT_EQ(Drain(window), expected);

    // A menu item posts its command; the close box only asks.
    QAction* exit_item = nullptr;
    for (QAction* a : window.TopWidget()->findChildren<QAction*>()) {
        if (a->text().startsWith(QString::fromUtf8("終了"))) exit_item = a;
    }
    ASSERT_NE(exit_item, nullptr);
    EXPECT_TRUE(exit_item->shortcut().isEmpty());  // Esc reaches the game as a key
    exit_item->trigger();
    EXPECT_FALSE(window.TopWidget()->close());
    EXPECT_TRUE(window.TopWidget()->isVisible());
    EXPECT_EQ(Drain(window), (std::vector<MessageRecord>{{Msg::Command, MenuCommand::Exit, 0},
                                                         {Msg::Close, 0, 0}}));

    // Moving the window gives one move message with the client area's position.
    QWidget* top = window.TopWidget();
    top->move(top->pos() + QPoint(7, 0));
    top->move(top->pos() + QPoint(7, 0));
    QCoreApplication::processEvents();
    std::vector<MessageRecord> moves;
    for (MessageRecord m; window.PeekMessage(m);) {
        if (m.code == Msg::Move) moves.push_back(m);
    }
    ASSERT_EQ(moves.size(), 1u);
    const QPoint origin = client->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(moves[0].lParam,
              PackPoint(int32_t(origin.x() * ratio), int32_t(origin.y() * ratio)));

    // A message posted from another thread arrives with the next drain.
    std::thread poster([&] { window.PostMessage({Msg::Command, 99, 0}); });
    poster.join();
    EXPECT_EQ(Drain(window), (std::vector<MessageRecord>{{Msg::Command, 99, 0}}));

    // A timer that came due several times gives one message, after the other messages.
    window.SetTimer(7, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    QCoreApplication::processEvents();
    window.PostMessage({Msg::Null, 0, 0});
    EXPECT_EQ(Drain(window), (std::vector<MessageRecord>{{Msg::Null, 0, 0}, {Msg::Timer, 7, 0}}));
    window.KillTimer(7);
    EXPECT_FALSE(window.RemovePendingMessage(Msg::Timer));
}

TEST(QtEventPumpTest, OnlyExposuresAskTheGameToPaint) {
    EnsureApp();
    QtWindow window;
    window.Show();
    QCoreApplication::processEvents();
    Drain(window, true);
    // Our own presenting repaints the widget without a paint message...
    Surface s(16, 16);
    s.Fill(0xFF0000);
    window.Present(s, {0, 0, 16, 16}, {0, 0});
    QCoreApplication::processEvents();
    EXPECT_EQ(Drain(window, true), std::vector<MessageRecord>{});
    // ...a repaint from outside does, once.
    window.ClientWidget()->update();
    window.ClientWidget()->update(0, 0, 5, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(Drain(window, true), (std::vector<MessageRecord>{{Msg::Paint, 0, 0}}));
}

TEST(QtEventPumpTest, MessageBoxAnswersKeysWhileTimersReachTheProcedure) {
    EnsureApp();
    QtWindow window;
    RecordingProcedure procedure;
    window.SetProcedure(&procedure);
    window.Show();
    Drain(window);

    struct Case {
        uint32_t flags;
        int key;
        int answer;
    };
    const Case cases[] = {
        {MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion, Qt::Key_Return,
         MessageBoxAnswer::Yes},
        {MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion, Qt::Key_Escape,
         MessageBoxAnswer::No},
        {MessageBoxFlags::OkCancel, Qt::Key_Escape, MessageBoxAnswer::Cancel},
        {MessageBoxFlags::OkCancel, Qt::Key_Return, MessageBoxAnswer::Ok},
        {MessageBoxFlags::YesNoCancel, Qt::Key_Escape, MessageBoxAnswer::Cancel},
        {MessageBoxFlags::Ok | MessageBoxFlags::IconError, Qt::Key_Return, MessageBoxAnswer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " key " << c.key);
        procedure.got.clear();
        window.SetTimer(1, 10);
        QObject scope;  // cancels this case's scripted answers when it ends
        QString text, title;
        QTimer::singleShot(150, &scope, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            text = box->text();
            title = box->windowTitle();
            SendKey(box, QEvent::KeyPress, c.key);
        });
        // Never hang the test if the box did not take the key.
        QTimer::singleShot(5000, &scope, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        int answer = window.MessageBox(Sjis("終了しますか？"), Sjis("確認"), c.flags);
        window.KillTimer(1);

        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(text, QString::fromUtf8("終了しますか？"));
        EXPECT_EQ(title, QString::fromUtf8("確認"));
        // About 15 periods passed inside the modal loop.
        EXPECT_GE(procedure.Count(Msg::Timer), 3);
        EXPECT_EQ(procedure.Count(Msg::Timer),
                  int(procedure.got.size()) - procedure.Count(Msg::Paint));
        for (const MessageRecord& m : procedure.got) {
            if (m.code == Msg::Timer) {
                EXPECT_EQ(m.wParam, 1u);
            }
        }
        // Nothing the modal loop handled is left for the game loop.
        EXPECT_EQ(Drain(window), std::vector<MessageRecord>{});
    }
}

TEST(QtEventPumpTest, DestroySendsDestroyFirstAndTheQueueOutlivesTheWidget) {
    EnsureApp();
    QtWindow window;
    RecordingProcedure procedure;
    window.SetProcedure(&procedure);
    window.Show();
    Drain(window);
    QPointer<QWidget> top = window.TopWidget();
    window.SetTimer(1, 10);

    window.Destroy();
    EXPECT_EQ(procedure.got, (std::vector<MessageRecord>{{Msg::Destroy, 0, 0}}));
    EXPECT_TRUE(window.IsDestroyed());
    EXPECT_EQ(window.TopWidget(), nullptr);
    ASSERT_FALSE(top.isNull());
    EXPECT_FALSE(top->isVisible());

    // The quit message posted on destruction still arrives; timers are gone.
    window.PostMessage({Msg::Quit, 0, 0});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Drain(window), (std::vector<MessageRecord>{{Msg::Quit, 0, 0}}));
    EXPECT_TRUE(top.isNull());

    window.Destroy();
    EXPECT_EQ(procedure.got.size(), 1u);
    // Drawing after destruction is harmless.
    Surface s(8, 8);
    window.Present(s, {0, 0, 8, 8}, {0, 0});
    window.SetTitle("x");
}

}  // namespace
