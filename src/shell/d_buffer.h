// The "Buffer" dialog: the raw reply of an instrument of a reply class the program does
// not know, in a hexadecimal view.
#pragma once

#include <QDialog>

#include <cstddef>
#include <cstdint>

namespace vidi::shell {

class CHexEdit;

class CDBuffer : public QDialog {
    Q_OBJECT
public:
    CDBuffer(const uint8_t* data, size_t length, QWidget* parent = nullptr);
    CHexEdit* HexEdit() const { return m_hex; }

private:
    CHexEdit* m_hex;
};

} // namespace vidi::shell
