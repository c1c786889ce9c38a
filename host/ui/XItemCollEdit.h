#pragma once
// The host's editor of an item collection: one row per field, its caption and its value. A field
// is written when the operator finishes editing it (Enter, Tab or leaving the field) with a value
// that differs, and Change then names the field. Values can be edited only while the editor is
// editable and not read-only.
#include "host/ItemCollection.h"

#include <QWidget>

class QTableView;

namespace host {

class ItemCollectionModel;

class XItemCollEdit final : public QWidget {
    Q_OBJECT
public:
    explicit XItemCollEdit(QWidget* parent = nullptr);
    ~XItemCollEdit() override;

    // Shows the fields of items; null shows none. An edit in progress is dropped.
    void Bind(const ItemCollectionPtr& items);
    ItemCollectionPtr Items() const;
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool Editable() const { return m_editable; }
    void setEditable(bool editable);
    // After the owner added an object: the key field (else the first) becomes the current field
    // and has the focus.
    void PostAdd();

    QTableView* view() const { return m_view; }

signals:
    void Change(const host::ItemCollectionItemPtr& item);

private:
    void applyEditing();

    QTableView* m_view;
    ItemCollectionModel* m_model;
    bool m_readOnly = false;
    bool m_editable = true;
};

}  // namespace host
