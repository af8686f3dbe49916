// SPDX-License-Identifier: GPL-3.0-or-later
// Another program's window to drag files from: pressing in it and moving the
// pointer drags the files named on its command line, as a file manager would.
// It prints what became of each drag.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {}

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        auto* mime = new QMimeData;
        mime->setUrls(urls_);
        // On the heap, and Qt deletes it: the target asks for the data only
        // after the drop, when exec() has returned already.
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // What the target answered: a copy when it took the drop.
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::puts(action == Qt::CopyAction ? "copied" : "not taken");
        std::fflush(stdout);
    }

private:
    QList<QUrl> urls_;
};

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QList<QUrl> urls;
    for (const QString& path : application.arguments().mid(1))
        urls.append(QUrl::fromLocalFile(path));
    DragSource window(urls);
    window.setWindowTitle(QStringLiteral("dragsource"));
    window.setGeometry(400, 300, 200, 120);
    window.show();
    return application.exec();
}
