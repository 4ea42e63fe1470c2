// The message data window shown after an incomplete transfer when "error detail" is on:
// the transfer's messages in a tree (each failed step with the status it ended with), with
// a Close button.
#pragma once

#include <QDialog>
#include <QStringList>

class QTreeWidget;

namespace vidi {
class CThreadDlg;
}

namespace vidi::shell {

class CSensorDetails : public QDialog {
    Q_OBJECT
public:
    CSensorDetails(CThreadDlg& transfer, const QStringList& lines, QWidget* parent = nullptr);
    QTreeWidget* Tree() const { return m_tree; }

private:
    QTreeWidget* m_tree;
};

} // namespace vidi::shell
