#pragma once

#include <QSortFilterProxyModel>

// For the file dialog: while active, lists folders and the files that can be executed only.
class FiltreExecutables : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setActif(bool actif);

protected:
    bool filterAcceptsRow(int ligne, const QModelIndex &parent) const override;

private:
    bool m_actif = false;
};
