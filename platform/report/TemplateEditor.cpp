/*
 * Shows a report description as a tree beside a table of the selected part's properties, and edits
 * it in memory until it is saved. Tree items carry a packed Ref, a set of indexes into m_def, so
 * the tree must be rebuilt after a change that shifts them. A table edit goes from propertyEdited
 * to setProperty, which turns the part into JSON, replaces one value and reads it back, so the
 * template reader's checks also apply here. m_filling mutes the table's change signal while code
 * fills it, and m_modified decides whether closing asks about saving.
 */
#include "platform/report/TemplateEditor.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/report/Preview.h"
#include "platform/report/Template.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSplitter>
#include <QHash>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rpt {

namespace {

// A node of the tree: what it is and where it lives in the description.
enum Kind { KReport, KList, KBlock, KGroup, KBand, KElement };
// Band lists of the report itself.
enum Section { STitle, SPageHeader, SSummary, SPageFooter };
// Band lists of a block (part of a group: 0 header, 1 footer).
enum BlockPart { PHeader, PDetail, PFooter };

// Address of one tree node, with -1 for a level that does not apply. The second element of the
// first page header band is kind KElement, section 1, band 0, element 1, and -1 elsewhere. Being
// positions and not pointers, these survive a change to the lists, but may then name a different
// part.
struct Ref {
    int kind = KReport;
    int section = -1;
    int block = -1;
    int group = -1;
    // Its meaning depends on group: in a block, 1 is the detail; in a group, 1 is the footer.
    int part = -1;
    int band = -1;
    int element = -1;

    // The order must match unpack, and the seven values are also what selectPath compares to find
    // a node again.
    QVariantList pack() const { return {kind, section, block, group, part, band, element}; }
    static Ref unpack(const QVariantList &v)
    {
        Ref r;
        // A list of another length, such as the empty one from an item without data, gives the
        // default Ref, which is the report itself.
        if (v.size() == 7) {
            r.kind = v[0].toInt();
            r.section = v[1].toInt();
            r.block = v[2].toInt();
            r.group = v[3].toInt();
            r.part = v[4].toInt();
            r.band = v[5].toInt();
            r.element = v[6].toInt();
        }
        return r;
    }
};

// Finds the band list that holds the node, or null if an index does not fit. A section wins over a
// block, and a group over the block's own parts. The pointer leads into def, so use it before the
// lists around it change.
Bands *bandList(ReportDef &def, const Ref &r)
{
    if (r.section >= 0) {
        switch (r.section) {
        case STitle: return &def.title;
        case SPageHeader: return &def.pageHeader;
        case SSummary: return &def.summary;
        case SPageFooter: return &def.pageFooter;
        default: return nullptr;
        }
    }
    if (r.block < 0 || r.block >= int(def.blocks.size()))
        return nullptr;
    Block &b = def.blocks[size_t(r.block)];
    if (r.group >= 0) {
        if (r.group >= int(b.groups.size()))
            return nullptr;
        return r.part == 0 ? &b.groups[size_t(r.group)].header : &b.groups[size_t(r.group)].footer;
    }
    switch (r.part) {
    case PHeader: return &b.header;
    case PDetail: return &b.detail;
    case PFooter: return &b.footer;
    default: return nullptr;
    }
}

// Works for a band and for an element alike, since an element's Ref also carries the index of its
// band. For a list node band is -1, which gives null.
Band *bandOf(ReportDef &def, const Ref &r)
{
    Bands *l = bandList(def, r);
    if (!l || r.band < 0 || r.band >= int(l->size()))
        return nullptr;
    return &(*l)[size_t(r.band)];
}

Element *elementOf(ReportDef &def, const Ref &r)
{
    Band *b = bandOf(def, r);
    if (!b || r.element < 0 || r.element >= int(b->elements.size()))
        return nullptr;
    return &b->elements[size_t(r.element)];
}

// Text for the tree: kind, then name, then content, as in "Campo Total: ..." for a field named
// Total. A field shows its expression, the others their text. Content over 40 characters is cut to
// 40 and given an ellipsis; the element itself is not touched.
QString elementLabel(const Element &e)
{
    QString what;
    switch (e.type) {
    case ElementType::Text: what = QStringLiteral("Texto"); break;
    case ElementType::Field: what = QStringLiteral("Campo"); break;
    case ElementType::Memo: what = QStringLiteral("Memo"); break;
    case ElementType::Box: what = QStringLiteral("Caixa"); break;
    case ElementType::Line: what = QStringLiteral("Linha"); break;
    case ElementType::Picture: what = QStringLiteral("Figura"); break;
    }
    QString detail = e.type == ElementType::Field ? e.expression : e.text;
    if (detail.size() > 40)
        detail = detail.left(40) + QStringLiteral("…");
    QString label = what;
    if (!e.name.isEmpty())
        label += QLatin1Char(' ') + e.name;
    if (!detail.isEmpty())
        label += QStringLiteral(": ") + detail;
    return label;
}

// Properties shown in the table: one level of objects is flattened ("font.size"); lists of
// children are left to the tree.
const QStringList kChildren{QStringLiteral("elements"), QStringLiteral("header"), QStringLiteral("footer"),
                            QStringLiteral("detail"), QStringLiteral("groups"), QStringLiteral("blocks"),
                            QStringLiteral("title"), QStringLiteral("pageHeader"), QStringLiteral("summary"),
                            QStringLiteral("pageFooter"), QStringLiteral("format"), QStringLiteral("version")};

// Rows come in the order of the JSON keys, which QJsonObject keeps sorted, and not in the order of
// the labels shown. Only one level is opened, so an object inside "page" or "font" would stay a
// single row. The dotted key made here is split again by setProperty.
QList<QPair<QString, QJsonValue>> flatten(const QJsonObject &o)
{
    QList<QPair<QString, QJsonValue>> out;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (kChildren.contains(it.key()))
            continue;
        if (it.value().isObject()) {
            const QJsonObject sub = it.value().toObject();
            for (auto s = sub.begin(); s != sub.end(); ++s)
                out.append({it.key() + QLatin1Char('.') + s.key(), s.value()});
        } else {
            out.append({it.key(), it.value()});
        }
    }
    return out;
}

// What the table calls each property of the file ("font.size" is "Fonte: tamanho").
QString propertyLabel(const QString &key)
{
    // Built once, on the first call. The font entries are in lower case because they follow
    // "Fonte: " in a row. A key that is missing here is shown as it stands in the file, so a new
    // property still works before it has a label.
    static const QHash<QString, QString> labels{
        {QStringLiteral("name"), QStringLiteral("Nome")},
        {QStringLiteral("caption"), QStringLiteral("Título da janela")},
        {QStringLiteral("printIfEmpty"), QStringLiteral("Imprime sem dados")},
        {QStringLiteral("datasets"), QStringLiteral("Conjuntos de dados")},
        {QStringLiteral("parameters"), QStringLiteral("Parâmetros")},
        {QStringLiteral("page"), QStringLiteral("Página")},
        {QStringLiteral("orientation"), QStringLiteral("Orientação")},
        {QStringLiteral("paperWidth"), QStringLiteral("Largura do papel")},
        {QStringLiteral("paperHeight"), QStringLiteral("Altura do papel")},
        {QStringLiteral("marginTop"), QStringLiteral("Margem superior")},
        {QStringLiteral("marginBottom"), QStringLiteral("Margem inferior")},
        {QStringLiteral("marginLeft"), QStringLiteral("Margem esquerda")},
        {QStringLiteral("marginRight"), QStringLiteral("Margem direita")},
        {QStringLiteral("columns"), QStringLiteral("Colunas")},
        {QStringLiteral("columnSpacing"), QStringLiteral("Espaço entre colunas")},
        {QStringLiteral("columnsAcross"), QStringLiteral("Colunas na horizontal")},
        {QStringLiteral("dataset"), QStringLiteral("Conjunto de dados")},
        {QStringLiteral("newPagePerRecord"), QStringLiteral("Nova página por registro")},
        {QStringLiteral("printWhenEmpty"), QStringLiteral("Imprime vazio")},
        {QStringLiteral("expression"), QStringLiteral("Expressão")},
        {QStringLiteral("newPage"), QStringLiteral("Nova página")},
        {QStringLiteral("repeatHeader"), QStringLiteral("Repete cabeçalho")},
        {QStringLiteral("height"), QStringLiteral("Altura")},
        {QStringLiteral("width"), QStringLiteral("Largura")},
        {QStringLiteral("autoHeight"), QStringLiteral("Altura automática")},
        {QStringLiteral("visible"), QStringLiteral("Visível")},
        {QStringLiteral("printOnFirstPage"), QStringLiteral("Imprime na primeira página")},
        {QStringLiteral("lastPageOnly"), QStringLiteral("Só na última página")},
        {QStringLiteral("alignBottom"), QStringLiteral("No pé da página")},
        {QStringLiteral("frame"), QStringLiteral("Moldura")},
        {QStringLiteral("frameWidth"), QStringLiteral("Espessura da moldura")},
        {QStringLiteral("type"), QStringLiteral("Tipo")},
        {QStringLiteral("x"), QStringLiteral("Esquerda")},
        {QStringLiteral("y"), QStringLiteral("Topo")},
        {QStringLiteral("text"), QStringLiteral("Texto")},
        {QStringLiteral("mask"), QStringLiteral("Máscara")},
        {QStringLiteral("font"), QStringLiteral("Fonte")},
        {QStringLiteral("family"), QStringLiteral("nome")},
        {QStringLiteral("size"), QStringLiteral("tamanho")},
        {QStringLiteral("bold"), QStringLiteral("negrito")},
        {QStringLiteral("italic"), QStringLiteral("itálico")},
        {QStringLiteral("underline"), QStringLiteral("sublinhado")},
        {QStringLiteral("strikeOut"), QStringLiteral("riscado")},
        {QStringLiteral("align"), QStringLiteral("Alinhamento")},
        {QStringLiteral("valign"), QStringLiteral("Alinhamento vertical")},
        {QStringLiteral("color"), QStringLiteral("Cor")},
        {QStringLiteral("background"), QStringLiteral("Cor de fundo")},
        {QStringLiteral("wordWrap"), QStringLiteral("Quebra linhas")},
        {QStringLiteral("stretchToBand"), QStringLiteral("Altura da banda")},
        {QStringLiteral("pictureData"), QStringLiteral("Imagem")},
        {QStringLiteral("keepAspect"), QStringLiteral("Mantém proporção")},
        {QStringLiteral("fields"), QStringLiteral("Campos")},
        {QStringLiteral("value"), QStringLiteral("Valor")},
    };
    // Head and tail are looked up separately, so "page.marginTop" becomes "Página: Margem
    // superior" without an entry for the pair.
    const int dot = key.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString head = key.left(dot), tail = key.mid(dot + 1);
        return labels.value(head, head) + QStringLiteral(": ") + labels.value(tail, tail);
    }
    return labels.value(key, key);
}

// Makes the text that parseValue must be able to read back: flags as Sim or Não, numbers with a
// decimal point and up to 15 significant digits, lists as compact JSON on one line.
QString valueText(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isString())
        return v.toString();
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return QString();
}

// Reads what the user typed as the same JSON type as like, the value now held. Returns false and
// leaves out untouched if the text does not fit that type. Ranges and names are not checked here;
// that happens when the part is read back from JSON.
bool parseValue(const QJsonValue &like, const QString &text, QJsonValue &out)
{
    const QString t = text.trimmed();
    if (like.isBool()) {
        const QString l = t.toLower();
        if (l == QLatin1String("true") || l == QLatin1String("sim") || l == QLatin1String("s") || l == QLatin1String("1")) {
            out = true;
            return true;
        }
        if (l == QLatin1String("false") || l == QStringLiteral("não") || l == QLatin1String("nao")
            || l == QLatin1String("n") || l == QLatin1String("0")) {
            out = false;
            return true;
        }
        return false;
    }
    if (like.isDouble()) {
        bool ok = false;
        QString n = t;
        // Lets the user type a decimal comma: "12,5" becomes 12.5. A thousands separator is not
        // understood, so "1.234,5" turns into "1.234.5" and is refused.
        n.replace(QLatin1Char(','), QLatin1Char('.'));
        const double d = n.toDouble(&ok);
        if (!ok)
            return false;
        out = d;
        return true;
    }
    if (like.isArray() || like.isObject()) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError)
            return false;
        // The new value may be an object where a list was before. That passes here, and the
        // template reader then refuses it with its own message.
        if (doc.isArray())
            out = doc.array();
        else
            out = doc.object();
        return true;
    }
    // Uses the text as typed and not the trimmed copy, because blanks at the ends of a text
    // element are part of its content.
    out = text;
    return true;
}

} // namespace

TemplateEditor::TemplateEditor(const QString &path, const ReportDef &fallback, PreparePreview prepare, QWidget *parent)
    : QDialog(parent), m_path(path), m_def(fallback), m_prepare(std::move(prepare))
{
    setObjectName(QStringLiteral("TemplateEditor"));
    setWindowTitle(QStringLiteral("Editar Relatório - %1").arg(QFileInfo(path).fileName()));
    // A missing file quietly gives the fallback. One that cannot be read or parsed shows the error
    // first, and the editor then opens with the fallback too.
    try {
        m_def = loadTemplate(path, fallback);
    } catch (const Error &e) {
        dlg::Stop(e.text());
        m_def = fallback;
    }

    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("trvwEstrutura"));
    m_tree->setHeaderLabel(QStringLiteral("Estrutura"));
    m_props = new QTableWidget(0, 2, split);
    m_props->setObjectName(QStringLiteral("tblPropriedades"));
    m_props->setHorizontalHeaderLabels({QStringLiteral("Propriedade"), QStringLiteral("Valor")});
    m_props->horizontalHeader()->setStretchLastSection(true);
    m_props->verticalHeader()->hide();
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto *buttons = new QHBoxLayout;
    // Creates a button and adds it to the row, so the order of the calls below is the order on
    // screen. The slot type is left open because each member function pointer has its own type.
    auto button = [&](const QString &name, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        // In a dialog, Enter presses an auto-default button; turning this off keeps Enter from
        // setting off one of these while the user is editing.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("btbtnNovaBanda"), QStringLiteral("Nova banda"), &TemplateEditor::adicionarBanda);
    button(QStringLiteral("btbtnNovoElemento"), QStringLiteral("Novo elemento"), &TemplateEditor::adicionarElemento);
    button(QStringLiteral("btbtnRemover"), QStringLiteral("Remover"), &TemplateEditor::remover);
    button(QStringLiteral("btbtnAcima"), QStringLiteral("Acima"), &TemplateEditor::moverAcima);
    button(QStringLiteral("btbtnAbaixo"), QStringLiteral("Abaixo"), &TemplateEditor::moverAbaixo);
    buttons->addStretch();
    button(QStringLiteral("btbtnVisualizar"), QStringLiteral("Visualizar"), &TemplateEditor::visualizar);
    button(QStringLiteral("btbtnSalvar"), QStringLiteral("&Salvar"), &TemplateEditor::salvar);
    button(QStringLiteral("btbtnFechar"), QStringLiteral("&Fechar"), &TemplateEditor::reject);
    layout->addLayout(buttons);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { showProperties(); });
    // Fires for changes made by code as well as by the user, which is why showProperties raises
    // m_filling while it fills the table.
    connect(m_props, &QTableWidget::cellChanged, this, &TemplateEditor::propertyEdited);
    rebuildTree();
    resize(1000, 650);
}

// Builds the whole tree again from m_def and tries to keep the selection. Run it after each change
// to the structure or to a text shown in the tree, since the old items hold old indexes and
// labels.
void TemplateEditor::rebuildTree()
{
    // Copied before the clear below, which deletes the items that hold it.
    const QVariantList current = m_tree->currentItem() ? m_tree->currentItem()->data(0, Qt::UserRole).toList()
                                                       : QVariantList();
    m_filling = true;
    m_tree->clear();
    auto node = [](QTreeWidgetItem *parent, const QString &text, const Ref &r) {
        auto *it = new QTreeWidgetItem(parent, QStringList{text});
        it->setData(0, Qt::UserRole, r.pack());
        return it;
    };
    // Adds the bands and their elements below a list node. The Ref comes in by value and is
    // completed at each level: the band adds its index to the list's address, the element adds its
    // own to the band's, so both still say which list they belong to.
    auto bandsUnder = [&](QTreeWidgetItem *parent, const Bands &bands, Ref r) {
        for (size_t i = 0; i < bands.size(); ++i) {
            Ref br = r;
            br.kind = KBand;
            br.band = int(i);
            const Band &b = bands[i];
            auto *bi = node(parent, QStringLiteral("%1 (%2 mm)").arg(b.name.isEmpty() ? QStringLiteral("Banda") : b.name)
                                        .arg(b.height),
                            br);
            for (size_t e = 0; e < b.elements.size(); ++e) {
                Ref er = br;
                er.kind = KElement;
                er.element = int(e);
                node(bi, elementLabel(b.elements[e]), er);
            }
        }
    };
    Ref root;
    auto *top = new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("Relatório %1").arg(m_def.name)});
    top->setData(0, Qt::UserRole, root.pack());
    // The calls to this lambda and the block loop between them fix the order of the tree: title,
    // page header, blocks, summary, page footer. Empty lists get a node too, otherwise there would
    // be nothing to select for adding the first band.
    auto section = [&](Section s, const QString &text, const Bands &bands) {
        Ref r;
        r.kind = KList;
        r.section = s;
        bandsUnder(node(top, text, r), bands, r);
    };
    section(STitle, QStringLiteral("Título"), m_def.title);
    section(SPageHeader, QStringLiteral("Cabeçalho de página"), m_def.pageHeader);
    for (size_t b = 0; b < m_def.blocks.size(); ++b) {
        const Block &blk = m_def.blocks[b];
        Ref br;
        br.kind = KBlock;
        br.block = int(b);
        auto *bi = node(top, QStringLiteral("Bloco %1 (%2)").arg(blk.name, blk.dataset), br);
        // Adds one band list of the block, or of a group when group is 0 or more. The block's own
        // lists pass -1, which is how bandList tells the two apart.
        auto part = [&](QTreeWidgetItem *parent, int p, const QString &text, const Bands &bands, int group) {
            Ref r;
            r.kind = KList;
            r.block = int(b);
            r.group = group;
            r.part = p;
            bandsUnder(node(parent, text, r), bands, r);
        };
        part(bi, PHeader, QStringLiteral("Cabeçalho do bloco"), blk.header, -1);
        for (size_t g = 0; g < blk.groups.size(); ++g) {
            Ref gr;
            gr.kind = KGroup;
            gr.block = int(b);
            gr.group = int(g);
            auto *gi = node(bi, QStringLiteral("Grupo %1: %2").arg(blk.groups[g].name, blk.groups[g].expression), gr);
            // Group parts use 0 for the header and 1 for the footer, as bandList expects, and not
            // the block constants, where 1 is the detail.
            part(gi, 0, QStringLiteral("Cabeçalho do grupo"), blk.groups[g].header, int(g));
            part(gi, 1, QStringLiteral("Rodapé do grupo"), blk.groups[g].footer, int(g));
        }
        part(bi, PDetail, QStringLiteral("Detalhe"), blk.detail, -1);
        part(bi, PFooter, QStringLiteral("Rodapé do bloco"), blk.footer, -1);
    }
    section(SSummary, QStringLiteral("Sumário"), m_def.summary);
    section(SPageFooter, QStringLiteral("Rodapé de página"), m_def.pageFooter);
    m_tree->expandAll();
    m_filling = false;
    // If nothing was selected, or the old path is gone, this selects the report node. Callers that
    // moved or added a part select its new path themselves afterwards.
    selectPath(current);
}

// Walks all items of the tree and stops at the first whose packed address equals path. An empty or
// outdated path matches none and leaves the root selected, so there is a current item after a
// rebuild.
void TemplateEditor::selectPath(const QVariantList &path)
{
    QTreeWidgetItemIterator it(m_tree);
    QTreeWidgetItem *found = m_tree->topLevelItem(0);
    while (*it) {
        if ((*it)->data(0, Qt::UserRole).toList() == path) {
            found = *it;
            break;
        }
        ++it;
    }
    m_tree->setCurrentItem(found);
    // Called directly because setting the item that is already current sends no change signal, and
    // the table would then keep showing old values.
    showProperties();
}

// Gives the selected part as JSON in the full form, so properties still at their defaults get a
// row too and setProperty can learn each one's type. ok is false for a list node, which has no
// properties of its own, and for an index out of range.
static QJsonObject nodeJson(ReportDef &def, const Ref &r, bool &ok)
{
    ok = true;
    switch (r.kind) {
    case KReport: return toJson(def, true);
    case KBlock:
        if (r.block >= 0 && r.block < int(def.blocks.size()))
            return toJson(def.blocks[size_t(r.block)], true);
        break;
    case KGroup:
        if (r.block >= 0 && r.block < int(def.blocks.size()) && r.group >= 0
            && r.group < int(def.blocks[size_t(r.block)].groups.size()))
            return toJson(def.blocks[size_t(r.block)].groups[size_t(r.group)], true);
        break;
    case KBand:
        if (Band *b = bandOf(def, r))
            return toJson(*b, true);
        break;
    case KElement:
        if (Element *e = elementOf(def, r))
            return toJson(*e, true);
        break;
    default:
        break;
    }
    ok = false;
    return {};
}

void TemplateEditor::showProperties()
{
    // Setting the cells below makes the table report changes; without the flag, propertyEdited
    // would take each one for an edit by the user.
    m_filling = true;
    m_props->setRowCount(0);
    QTreeWidgetItem *cur = m_tree->currentItem();
    if (cur) {
        bool ok = false;
        const QJsonObject o = nodeJson(m_def, Ref::unpack(cur->data(0, Qt::UserRole).toList()), ok);
        if (ok) {
            const auto props = flatten(o);
            m_props->setRowCount(int(props.size()));
            for (int i = 0; i < props.size(); ++i) {
                auto *k = new QTableWidgetItem(propertyLabel(props[i].first));
                // The cell shows the translated label, so the real key is kept in the item's data
                // for propertyEdited to read.
                k->setData(Qt::UserRole, props[i].first);
                k->setFlags(k->flags() & ~Qt::ItemIsEditable);
                m_props->setItem(i, 0, k);
                m_props->setItem(i, 1, new QTableWidgetItem(valueText(props[i].second)));
            }
        }
    }
    m_filling = false;
}

void TemplateEditor::propertyEdited(int row, int column)
{
    if (m_filling || column != 1)
        return;
    // Both strings are copied out before setProperty runs, since a successful edit refills the
    // table and deletes these items.
    const QString key = m_props->item(row, 0)->data(Qt::UserRole).toString();
    const QString value = m_props->item(row, 1)->text();
    // A refused value is replaced by the one still held in m_def. After an accepted one no call is
    // needed here, because the rebuild has already refreshed the table.
    if (!setProperty(key, value))
        showProperties();
}

// Changes one property of the selected part. The value is put into a full JSON copy of the part,
// which is then read back, so limits such as a positive font size are enforced by the same code
// that reads files. Returns false, with m_def unchanged, if the key, the text or the resulting
// part is not accepted.
bool TemplateEditor::setProperty(const QString &key, const QString &value)
{
    QTreeWidgetItem *cur = m_tree->currentItem();
    if (!cur)
        return false;
    const Ref r = Ref::unpack(cur->data(0, Qt::UserRole).toList());
    bool ok = false;
    QJsonObject o = nodeJson(m_def, r, ok);
    if (!ok)
        return false;
    const int dot = key.indexOf(QLatin1Char('.'));
    const QString head = dot > 0 ? key.left(dot) : key;
    const QString tail = dot > 0 ? key.mid(dot + 1) : QString();
    // This is a copy, as JSON objects are values, so it has to be put back into o once it has been
    // changed.
    QJsonObject sub = dot > 0 ? o.value(head).toObject() : QJsonObject();
    const QJsonValue like = dot > 0 ? sub.value(tail) : o.value(head);
    // The full form holds each known property, so a key that is not found is unknown and not
    // merely at its default.
    if (like.isUndefined()) {
        dlg::ShowMessage(QStringLiteral("Propriedade desconhecida: %1").arg(propertyLabel(key)));
        return false;
    }
    QJsonValue parsed;
    if (!parseValue(like, value, parsed)) {
        dlg::ShowMessage(QStringLiteral("Valor inválido para %1: %2").arg(propertyLabel(key), value));
        return false;
    }
    if (dot > 0) {
        sub.insert(tail, parsed);
        o.insert(head, sub);
    } else {
        o.insert(head, parsed);
    }
    try {
        switch (r.kind) {
        case KReport:
            // The table hides bands and blocks, but o still holds them, so they come through this
            // rebuild of the whole description. The price is that they are all parsed again for
            // one changed property.
            m_def = fromJson(o);
            break;
        case KBlock:
            m_def.blocks[size_t(r.block)] = blockFromJson(o);
            break;
        case KGroup:
            m_def.blocks[size_t(r.block)].groups[size_t(r.group)] = groupFromJson(o);
            break;
        case KBand:
            *bandOf(m_def, r) = bandFromJson(o);
            break;
        case KElement:
            *elementOf(m_def, r) = elementFromJson(o);
            break;
        default:
            return false;
        }
    } catch (const Error &e) {
        dlg::ShowMessage(e.text());
        return false;
    }
    m_modified = true;
    // Tree labels show names, heights, texts and expressions, so they may be out of date now.
    // Editing a property does not move the part, and the same path finds it again.
    rebuildTree();
    return true;
}

// Returns whether the file was written; reject uses this to keep the dialog open. On failure
// m_modified stays set, so the changes are still asked about on closing.
bool TemplateEditor::salvar()
{
    try {
        saveTemplate(m_def, m_path);
    } catch (const Error &e) {
        dlg::Stop(e.text());
        return false;
    }
    m_modified = false;
    return true;
}

// Previews the description as it stands in the editor, without saving it first. The window title
// serves as the preview's caption.
void TemplateEditor::visualizar()
{
    Report r(m_def);
    r.def().printIfEmpty = true;
    // Uses the template's own folder, made absolute, so the result does not depend on the current
    // directory.
    r.setPictureFolder(QFileInfo(m_path).absolutePath());
    if (m_prepare)
        m_prepare(r);
    // Runs after m_prepare, so data supplied by the caller is kept and only blocks still without
    // any get an empty set. Its fields come from the declaration, compared without regard to case:
    // a block using "ITENS" finds a declared "Itens". With no match, a default DataSet is used.
    for (const Block &b : r.def().blocks) {
        if (b.dataset.isEmpty() || r.data(b.dataset))
            continue;
        DataSet empty;
        for (const DatasetDecl &d : r.def().datasets)
            if (d.name.compare(b.dataset, Qt::CaseInsensitive) == 0)
                empty = DataSet(d.fields);
        r.setData(b.dataset, empty);
    }
    try {
        PreviewOptions opt;
        opt.caption = windowTitle();
        preview(r.render(), opt);
    } catch (const Error &e) {
        dlg::Stop(e.text());
    }
}

// Adds a band to the selected list, or right after the selected band or the band of the selected
// element. Other nodes do not say which list is meant, so the user is asked to choose.
void TemplateEditor::adicionarBanda()
{
    QTreeWidgetItem *cur = m_tree->currentItem();
    if (!cur)
        return;
    Ref r = Ref::unpack(cur->data(0, Qt::UserRole).toList());
    if (r.kind == KElement)
        r.kind = KBand;
    if (r.kind != KList && r.kind != KBand) {
        dlg::ShowMessage(QStringLiteral("Escolha onde a banda deve ficar (título, cabeçalho, detalhe...)."));
        return;
    }
    Bands *list = bandList(m_def, r);
    if (!list)
        return;
    Band b;
    // The number is the list's size plus one, so a list of three gets "Banda4". It is only a
    // starting label: the editor finds bands by position, not by name.
    b.name = QStringLiteral("Banda%1").arg(list->size() + 1);
    // With band 0 of three selected, the new one goes in at 1; with the list node selected it goes
    // in at 3, the end.
    const size_t at = r.kind == KBand ? size_t(r.band + 1) : list->size();
    list->insert(list->begin() + long(at), b);
    r.kind = KBand;
    r.band = int(at);
    r.element = -1;
    m_modified = true;
    // The old path may name a different part after the insertion. With no current item the rebuild
    // does not try to restore it, and the new band is selected below.
    m_tree->setCurrentItem(nullptr);
    rebuildTree();
    selectPath(r.pack());
}

// Puts a new text element right after the selected one, or at the end of the selected band. It
// gets a visible text and a size, so that it does not start out empty with no extent.
void TemplateEditor::adicionarElemento()
{
    QTreeWidgetItem *cur = m_tree->currentItem();
    if (!cur)
        return;
    Ref r = Ref::unpack(cur->data(0, Qt::UserRole).toList());
    if (r.kind != KBand && r.kind != KElement) {
        dlg::ShowMessage(QStringLiteral("Escolha a banda do novo elemento."));
        return;
    }
    Band *b = bandOf(m_def, r);
    if (!b)
        return;
    Element e;
    e.type = ElementType::Text;
    e.text = QStringLiteral("Texto");
    e.width = 30;
    e.height = 5;
    // Taken before the insertion. With element 1 selected the new one lands at 2 and the later
    // ones move up by one, so their old addresses no longer hold until the tree is rebuilt.
    const size_t at = r.kind == KElement ? size_t(r.element + 1) : b->elements.size();
    b->elements.insert(b->elements.begin() + long(at), e);
    r.kind = KElement;
    r.element = int(at);
    m_modified = true;
    rebuildTree();
    selectPath(r.pack());
}

// Removes the selected element, band, group or block with all it contains, without asking, and
// then selects its parent. The report and its list nodes cannot be removed. The indexes are used
// directly for erasing, which relies on the tree matching m_def.
void TemplateEditor::remover()
{
    QTreeWidgetItem *cur = m_tree->currentItem();
    if (!cur)
        return;
    Ref r = Ref::unpack(cur->data(0, Qt::UserRole).toList());
    QVariantList next;
    if (r.kind == KElement) {
        Band *b = bandOf(m_def, r);
        if (!b)
            return;
        b->elements.erase(b->elements.begin() + r.element);
        // Turns the address into the parent's: the kind goes up one level and the index of the
        // removed part is cleared, so that it equals the parent's packed Ref exactly.
        r.kind = KBand;
        r.element = -1;
    } else if (r.kind == KBand) {
        Bands *l = bandList(m_def, r);
        if (!l)
            return;
        l->erase(l->begin() + r.band);
        r.kind = KList;
        r.band = -1;
    } else if (r.kind == KGroup) {
        auto &groups = m_def.blocks[size_t(r.block)].groups;
        groups.erase(groups.begin() + r.group);
        r = Ref();
        r.kind = KBlock;
        // The reset above cleared the block index, so it is read again from the tree item, which
        // still exists because the tree has not been rebuilt yet.
        r.block = Ref::unpack(cur->data(0, Qt::UserRole).toList()).block;
    } else if (r.kind == KBlock) {
        m_def.blocks.erase(m_def.blocks.begin() + r.block);
        // A default Ref is the report node, the parent of a block.
        r = Ref();
    } else {
        return;
    }
    m_modified = true;
    m_tree->setCurrentItem(nullptr);
    rebuildTree();
    selectPath(r.pack());
}

// Swaps the selected element or band with its neighbour: -1 is towards the start, 1 towards the
// end. It stays within its own band or list, and at either end nothing happens. Blocks and groups
// are not moved.
void TemplateEditor::move(int delta)
{
    QTreeWidgetItem *cur = m_tree->currentItem();
    if (!cur)
        return;
    Ref r = Ref::unpack(cur->data(0, Qt::UserRole).toList());
    if (r.kind == KElement) {
        Band *b = bandOf(m_def, r);
        const int to = r.element + delta;
        if (!b || to < 0 || to >= int(b->elements.size()))
            return;
        std::swap(b->elements[size_t(r.element)], b->elements[size_t(to)]);
        // Follows the part to its new place: moving element 2 up makes it element 1, and that
        // address is selected after the rebuild, so repeated clicks keep moving the same one.
        r.element = to;
    } else if (r.kind == KBand) {
        Bands *l = bandList(m_def, r);
        const int to = r.band + delta;
        if (!l || to < 0 || to >= int(l->size()))
            return;
        std::swap((*l)[size_t(r.band)], (*l)[size_t(to)]);
        r.band = to;
    } else {
        return;
    }
    m_modified = true;
    rebuildTree();
    selectPath(r.pack());
}

void TemplateEditor::moverAcima() { move(-1); }
void TemplateEditor::moverAbaixo() { move(1); }

// The close button ends here, as do Escape and the window's own close control in a QDialog. If the
// user wants to save and saving fails, the dialog stays open so the changes are not lost; any
// answer other than Yes closes it and drops them.
void TemplateEditor::reject()
{
    if (m_modified) {
        if (dlg::Question(QStringLiteral("Salvar as alterações do modelo?"), dlg::Button::Yes) == dlg::Button::Yes
            && !salvar())
            return;
    }
    QDialog::reject();
}

// Runs the editor as a modal dialog and returns when it closes. Nothing is handed back: the
// caller's fallback stays as it was, and saved changes are found by loading the file again.
void editTemplate(const QString &path, const ReportDef &fallback, PreparePreview prepare, QWidget *parent)
{
    TemplateEditor editor(path, fallback, std::move(prepare), parent ? parent : dlg::parentWidget());
    editor.exec();
}

} // namespace rpt
