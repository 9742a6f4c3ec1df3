// Menus from tables: the menu bar of a top-level window and tracked pop-ups.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/qt_backend_impl.h"

namespace qtb {

namespace {

void AddItems(QMenu* menu, const std::vector<plat::MenuItem>& items) {
    for (const plat::MenuItem& item : items) {
        if (item.id == 0 && item.text.empty()) {
            menu->addSeparator();
            continue;
        }
        // "&" marks the access key and "\t" starts the shortcut column, in
        // Qt as in the tables.
        QAction* action = menu->addAction(QString::fromStdString(item.text));
        action->setData(item.id);
    }
}

}  // namespace

QMenuBar* BuildMenuBar(QtBackend* backend, QtWindow* w, const QtMenu& menu, QWidget* parent) {
    auto* bar = new QMenuBar(parent);
    bar->setNativeMenuBar(false);
    for (const plat::MenuColumn& column : menu.columns) {
        QMenu* sub = bar->addMenu(QString::fromStdString(column.title));
        AddItems(sub, column.items);
        QObject::connect(sub, &QMenu::triggered, bar, [backend, w](QAction* action) {
            backend->OnMenuCommand(w, action->data().toUInt());
        });
    }
    return bar;
}

plat::Menu QtBackend::CreateMenuBar(const std::vector<plat::MenuColumn>& columns) {
    auto* menu = new QtMenu;
    menu->bar = true;
    menu->columns = columns;
    menus_.insert(menu);
    return reinterpret_cast<plat::Menu>(menu);
}

plat::Menu QtBackend::CreatePopupMenu(const std::vector<plat::MenuItem>& items) {
    auto* menu = new QtMenu;
    menu->items = items;
    menus_.insert(menu);
    return reinterpret_cast<plat::Menu>(menu);
}

void QtBackend::DestroyMenu(plat::Menu menu) {
    auto* m = reinterpret_cast<QtMenu*>(menu);
    if (menus_.erase(m) != 0) {
        delete m;   // windows built their bars from copies
    }
}

uint32_t QtBackend::TrackPopupMenu(plat::Menu menu, plat::WinPoint screenPoint, plat::Window) {
    auto* m = reinterpret_cast<QtMenu*>(menu);
    if (menus_.count(m) == 0 || m->bar || m->items.empty()) {
        return 0;
    }
    QMenu popup;
    AddItems(&popup, m->items);
    uint32_t chosen = 0;
    QObject::connect(&popup, &QMenu::triggered,
                     [&chosen](QAction* action) { chosen = action->data().toUInt(); });
    popup.popup(QPoint(screenPoint.x, screenPoint.y));
    // Timers and paints go on behind the menu, as behind a dialog.
    RunNestedLoop([&popup, &chosen] { return chosen != 0 || !popup.isVisible(); }, nullptr);
    popup.hide();
    return chosen;
}

}  // namespace qtb
