#pragma once
// A captioned group of radio buttons with an item index, laid out in columns
// filled column by column. No item selected is index -1.
#include <QGroupBox>
#include <QStringList>
#include <vector>

class QRadioButton;
class QButtonGroup;

class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  void SetItems(const QStringList& items);  // buttons named <objectName>_<i>
  QStringList Items() const { return items_; }
  void SetColumns(int columns);
  int Columns() const { return columns_; }

  int ItemIndex() const;
  void SetItemIndex(int index);  // -1 clears the selection; emits nothing
  QRadioButton* Button(int index) const;

 signals:
  // An item became selected by the user (mouse, keys, access key).
  void Click(int index);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Layout();
  void UpdateTabStop();
  QStringList items_;
  int columns_ = 1;
  std::vector<QRadioButton*> buttons_;
  QButtonGroup* group_;
};
