#pragma once
// Template files: a report description kept in a file that the program reads at run time
// (NotaPromissoria.fr3, Contabil.fr3, contrato.fr3, Historico.fr3, Caixa.fr3, CaixaAgrupado.fr3,
// Aditivo.rav keep those names). The content is the declarative JSON format described in
// platform/report/TEMPLATES.md: datasets, text parameters, bands and elements with their
// properties; no code.
#include "platform/report/ReportDef.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace rpt {

// The whole description as JSON. `full` writes every property; otherwise only those that differ
// from their defaults (what the files hold).
QJsonObject toJson(const ReportDef &def, bool full = false);
QByteArray serializeTemplate(const ReportDef &def);
// Throws Error naming what is wrong.
ReportDef fromJson(const QJsonObject &o);
ReportDef parseTemplate(const QByteArray &content);

// Reads a template; throws Error when the file is missing or faulty.
ReportDef loadTemplate(const QString &path);
// Reads a template, or returns the built-in `fallback` when the file does not exist (a missing
// template is not an error); a file that exists but cannot be read or parsed throws Error.
ReportDef loadTemplate(const QString &path, const ReportDef &fallback, bool *fromFile = nullptr);
// Writes the template safely (the old file stays whole until the new one is complete).
void saveTemplate(const ReportDef &def, const QString &path);

// The parts, for the template editor.
QJsonObject toJson(const Element &e, bool full = false);
QJsonObject toJson(const Band &b, bool full = false);          // with its elements
QJsonObject toJson(const Group &g, bool full = false);         // with its bands
QJsonObject toJson(const Block &b, bool full = false);         // with its groups and bands
QJsonObject toJson(const PageSetup &p, bool full = false);
Element elementFromJson(const QJsonObject &o);
Band bandFromJson(const QJsonObject &o);
Group groupFromJson(const QJsonObject &o);
Block blockFromJson(const QJsonObject &o);
PageSetup pageFromJson(const QJsonObject &o);

} // namespace rpt
