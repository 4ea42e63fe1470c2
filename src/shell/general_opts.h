// The General Options dialog: port, transfer options, what a new connection reads,
// window defaults, export delimiter and the data file directory.
#pragma once

#include "shell/settings.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace vidi::shell {

class CGeneralOpts : public QDialog {
    Q_OBJECT
public:
    explicit CGeneralOpts(const CSettings& settings, QWidget* parent = nullptr);

    // The settings with the dialog's values (the others as given).
    CSettings Values() const;

    QButtonGroup* PortGroup() const { return m_ports; }
    QLineEdit* DelimiterEdit() const { return m_delimiter; }
    QLineEdit* PathEdit() const { return m_path; }
    QCheckBox* Check(const char* name) const;

public slots:
    void accept() override;

private:
    void Browse();

    CSettings m_settings;
    QButtonGroup* m_ports;
    std::array<QLineEdit*, kPortCount> m_devices{};
    QLineEdit* m_delimiter;
    QLineEdit* m_path;
    QLineEdit* m_register;
};

} // namespace vidi::shell
