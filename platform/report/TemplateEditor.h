#pragma once
// "Editar Relatório": a simple editor of a template file. The tree shows the report, its bands
// (grouped by where they print) and their elements; the table shows the properties of the chosen
// node and edits them; the preview renders the template with the data the caller prepares.
// Saving writes back to the same file. The caller offers it to administrators only, since the
// file is shared by every workstation.
#include "platform/report/Report.h"
#include "platform/report/ReportDef.h"

#include <QDialog>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QTableWidget;

namespace rpt {

using PreparePreview = std::function<void(Report &)>;

class TemplateEditor : public QDialog {
    Q_OBJECT
public:
    // Opens `path`, or starts from `fallback` when the file does not exist. A file that cannot be
    // read is reported and the editor starts from the fallback.
    TemplateEditor(const QString &path, const ReportDef &fallback, PreparePreview prepare = {},
                   QWidget *parent = nullptr);

    const ReportDef &definition() const { return m_def; }
    QString path() const { return m_path; }
    bool isModified() const { return m_modified; }
    QTreeWidget *tree() const { return m_tree; }
    QTableWidget *properties() const { return m_props; }
    // Sets a property of the node chosen in the tree, as typed in the table; false (with a
    // message) when the value is not valid.
    bool setProperty(const QString &key, const QString &value);

public slots:
    bool salvar();
    void visualizar();
    void adicionarBanda();
    void adicionarElemento();
    void remover();
    void moverAcima();
    void moverAbaixo();
    // Closing asks whether to save pending changes.
    void reject() override;

private:
    void rebuildTree();
    void selectPath(const QVariantList &path);
    void showProperties();
    void propertyEdited(int row, int column);
    void move(int delta);

    QString m_path;
    ReportDef m_def;
    PreparePreview m_prepare;
    bool m_modified = false;
    bool m_filling = false;
    QTreeWidget *m_tree = nullptr;
    QTableWidget *m_props = nullptr;
};

// Opens the editor modally and releases it.
void editTemplate(const QString &path, const ReportDef &fallback, PreparePreview prepare = {},
                  QWidget *parent = nullptr);

} // namespace rpt
