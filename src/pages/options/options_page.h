// The Options page: the instrument options form of the instrument's class (the full form
// for classes 'U' and '4', the short one for '3' and 'D') over the form model, with Reset
// and Apply (validation, the clear-datalog question, the options write).
#pragma once

#include "pages/page_host.h"
#include "views/instrument/options_form.h"

#include <QWidget>

#include <map>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vidi::pages {

class COptionsPageWidget : public QWidget {
    Q_OBJECT
public:
    COptionsPageWidget(IPageHost& host, QWidget* parent);

    const views::COptionsForm& Form() const { return m_form; }
    // The widget of a control id of the form (tests), or nullptr.
    QWidget* ControlWidget(int id) const;

    void Apply();
    void Reset();

private:
    void Build();
    // Puts the model's state (texts, checks, list index, enabling) on the widgets.
    void Show();
    void OnChecked(int id);

    IPageHost& m_host;
    views::COptionsForm m_form;
    std::map<int, QWidget*> m_widgets;
    bool m_showing = false;
};

QWidget* MakeOptionsPage(int command, IPageHost& host, QWidget* parent);

} // namespace vidi::pages
