/*
 * Turns a loaded template and named data sources into positioned pages, then writes or prints
 * them. Report keeps variables and sources under lower-cased names. prepare reads each source once
 * into a Dataset, then runs ReportLayouter. The layouter walks the master rows, opens and closes
 * group bands when group keys change, breaks pages when a body band does not fit, and keeps exact
 * integer aggregates per scope. A template that uses the total page count is laid out twice, the
 * first pass only counting pages. setVariable, setDataSource and setPageLayout all clear the
 * prepared flag, so the next export prepares again.
 */
#include "reports/Report.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "framework/Dinheiro.h"
#include "reports/ReportFormat.h"

#include <cmath>

// One layout pass over the data: bands become positioned items on pages.
class ReportLayouter {
 public:
  // The page size comes from the layout's full rectangle in points, at 25.4/72 mm each; an A4 page
  // of 595×842 pt gives about 210×297 mm.
  ReportLayouter(const Report& AReport, int ATotalPages)
      : r_(AReport), t_(AReport.prvTemplate), totalPages_(ATotalPages) {
    const QPageLayout& pl = AReport.prvLayout;
    pageSize_ = pl.fullRectPoints().size() * (25.4 / 72.0);
    margins_ = pl.margins(QPageLayout::Millimeter);
    // master_ must be found before collect runs, since aggregateIndex uses it to map a master
    // field to its column.
    if (t_.masterData) {
      auto it = r_.prvData.find(t_.masterData->dataset);
      if (it != r_.prvData.end()) master_ = &*it;
    }
    // Aggregates are kept per scope: the report, each group level, the page.
    auto collect = [&](const std::optional<ReportBand>& b) {
      if (!b) return;
      for (const ReportObject& o : b->objects)
        for (const auto& p : o.expression.parts)
          if (p.kind == ReportExpression::Part::Kind::Aggregate) {
            // Each distinct aggregate is registered once. The first object that names it with a
            // format giving decimals sets those decimals.
            Aggregate& a = aggregates_[aggregateIndex(p)];
            if (a.decimals < 0) a.decimals = ReportFormatDecimals(o.format);
          }
    };
    collect(t_.title);
    collect(t_.pageHeader);
    collect(t_.columnHeader);
    collect(t_.masterData);
    collect(t_.summary);
    collect(t_.pageFooter);
    for (const ReportGroup& g : t_.groups) {
      collect(g.header);
      collect(g.footer);
    }
    // A sum adds the values as shown, in whole units of the last decimal
    // place, so that the total is the sum of the printed lines: the format
    // of the field's line decides, then the format of the total itself, and
    // without either the values are added as money, in whole cents. Sums are
    // exact integers, never a running double.
    for (Aggregate& a : aggregates_) {
      // Only sums keep decimals. For any other function, decimals goes to -1: partValue then
      // returns the count for count and a blank for the rest.
      if (a.function != u"sum") {
        a.decimals = -1;
        continue;
      }
      if (!t_.masterData) {
        if (a.decimals < 0) a.decimals = 2;
        continue;
      }
      // The first master-band object that shows exactly this field as a single reference, with a
      // format giving decimals, decides the decimals.
      for (const ReportObject& o : t_.masterData->objects) {
        const int d = ReportFormatDecimals(o.format);
        if (d < 0 || !o.expression.isSingleReference()) continue;
        const auto& p = o.expression.parts[0];
        if (p.kind == ReportExpression::Part::Kind::Field && p.dataset == a.dataset && p.field == a.field) {
          a.decimals = d;
          break;
        }
      }
      if (a.decimals < 0) a.decimals = 2;
    }
    // One row of accumulators per scope. Index 0 is the whole report, 1 to n are the group levels
    // in order, and the last is the current page.
    scopes_.assign(t_.groups.size() + 2, std::vector<Acc>(aggregates_.size()));
  }

  // Opens the first page, then for each master row works out every group key and finds the
  // outermost level whose key changed; on the first row that is every level. It closes the footers
  // from the innermost level out to that one, then resets and opens the headers from that level
  // inward. Only then does it add the row and emit its band. After the last row every footer
  // closes, then the summary and the last page footer follow.
  PreparedReport run() {
    out_.name = t_.name;
    out_.layout = r_.prvLayout;
    newPage();
    if (t_.masterData && master_) {
      const int n = int(t_.groups.size());
      const int rows = int(master_->rows.size());
      std::vector<QString> prevKeys(n), keys(n);
      for (int i = 0; i < rows; ++i) {
        row_ = i;
        for (int g = 0; g < n; ++g) keys[g] = plainText(t_.groups[g].by);
        int level = n;
        // With two levels, keys (A,x) then (B,x) give level 0, so both groups close and reopen.
        // Keys (A,x) then (A,y) give level 1, and only the inner group does.
        if (i == 0) level = 0;
        else
          for (int g = 0; g < n; ++g)
            if (keys[g] != prevKeys[g]) {
              level = g;
              break;
            }
        if (i > 0 && level < n) {
          // Footers are built with the previous row current, so field references in them show the
          // closing group's last row.
          row_ = i - 1;
          for (int g = n - 1; g >= level; --g) groupFooter(g);
          row_ = i;
        }
        for (int g = level; g < n; ++g) {
          // A group's accumulators are cleared as it opens, so its footer totals only its own
          // rows.
          std::fill(scopes_[g + 1].begin(), scopes_[g + 1].end(), Acc{});
          groupHeader(g);
        }
        prevKeys = keys;
        // The row is added here to the report and group scopes. The page scope is added in
        // emitBand, once it is known which page the row lands on.
        accumulate(master_->rows[i], 0, scopes_.size() - 1);
        emitBand(*t_.masterData, true, 0, &master_->rows[i]);
      }
      if (rows > 0) {
        row_ = rows - 1;
        for (int g = n - 1; g >= 0; --g) groupFooter(g);
      }
      out_.masterRows = rows;
    }
    // emitBand reads scope 0, so the summary's aggregates cover every master row.
    if (t_.summary) emitBand(*t_.summary, true);
    finishPage();
    return std::move(out_);
  }

 private:
  // One entry for each distinct function, dataset and field; its index is shared by every scope's
  // accumulator vector.
  struct Aggregate {
    QString function, dataset, field;
    int column = -1;  // in the master dataset; -1 counts nothing
    int decimals = -1;  // a sum adds the values as shown with these decimals
  };
  // Once exact is false it stays false until the scope is reset, and partValue leaves such a sum
  // blank.
  struct Acc {
    qint64 scaled = 0;  // the shown values in units of the last decimal place
    bool exact = true;  // every value fitted into scaled
    int count = 0;
  };

  // Linear search on function, dataset and field. A new entry gets a column only when it reads the
  // master dataset, so aggregates of other datasets keep -1 and accumulate skips them.
  int aggregateIndex(const ReportExpression::Part& p) {
    for (size_t i = 0; i < aggregates_.size(); ++i)
      if (aggregates_[i].function == p.text && aggregates_[i].dataset == p.dataset &&
          aggregates_[i].field == p.field)
        return int(i);
    Aggregate a{p.text, p.dataset, p.field, -1, -1};
    if (master_ && t_.masterData && p.dataset == t_.masterData->dataset)
      a.column = master_->columns.value(p.field, -1);
    aggregates_.push_back(a);
    return int(aggregates_.size() - 1);
  }

  // Adds the row to the scopes [from, to).
  void accumulate(const QVariantList& row, size_t from, size_t to) {
    for (size_t k = 0; k < aggregates_.size(); ++k) {
      const int c = aggregates_[k].column;
      // Null cells are skipped entirely, so count counts only non-null values.
      if (c < 0 || c >= row.size() || row[c].isNull()) continue;
      const int d = aggregates_[k].decimals;
      // Each value is scaled to whole units of its shown decimals before it is added. With 2
      // decimals, 1.2 contributes 120. An empty result, or an addition that overflows qint64,
      // marks that scope's total inexact while its count still grows.
      const std::optional<qint64> shown = d >= 0 ? ArredondaEscalado(row[c].toDouble(), d) : std::nullopt;
      for (size_t s = from; s < to; ++s) {
        Acc& a = scopes_[s][k];
        a.count += 1;
        if (shown && !__builtin_add_overflow(a.scaled, *shown, &a.scaled)) continue;
        a.exact = false;
      }
    }
  }

  // Master fields are read at the current row, or row 0 before the first row, as in a title. Any
  // other dataset is read at its first row. A missing dataset, row or column gives an invalid
  // QVariant.
  QVariant fieldValue(const QString& ds, const QString& field) const {
    const Report::Dataset* d = nullptr;
    int row = 0;
    if (master_ && t_.masterData && ds == t_.masterData->dataset) {
      d = master_;
      row = row_ < 0 ? 0 : row_;
    } else {
      auto it = r_.prvData.find(ds);
      if (it == r_.prvData.end()) return {};
      d = &*it;
    }
    if (row >= int(d->rows.size())) return {};
    const int c = d->columns.value(field, -1);
    if (c < 0 || c >= d->rows[row].size()) return {};
    return d->rows[row][c];
  }

  QVariant partValue(const ReportExpression::Part& p) {
    using Kind = ReportExpression::Part::Kind;
    switch (p.kind) {
      case Kind::Literal: return p.text;
      case Kind::Variable: return r_.prvVariables.value(p.text, QString());
      case Kind::Field: return fieldValue(p.dataset, p.field);
      case Kind::Aggregate: {
        const int k = aggregateIndex(p);
        // An aggregate first met after the scopes were sized has no accumulators and reads as 0.
        if (k >= int(scopes_.front().size())) return 0.0;
        const Acc& a = scopes_[scopeIndex_][k];
        if (p.text == u"count") return QVariant(a.count);
        // A total that cannot be exact is left blank rather than approximated.
        const int d = aggregates_[k].decimals;
        if (d < 0 || !a.exact) return QVariant();
        // A scaled sum of 12345 with 2 decimals reads back as 123.45.
        return QVariant(double(a.scaled) / std::pow(10.0, d));
      }
      case Kind::System:
        // pagina is the number of pages made so far, which is the current page. paginas falls back
        // to that in the counting pass, where totalPages_ is 0.
        if (p.text == u"pagina") return int(out_.pages.size());
        if (p.text == u"paginas") return totalPages_ > 0 ? totalPages_ : int(out_.pages.size());
        // row_ is -1 before the first master row, so linha reads 0 there.
        if (p.text == u"linha") return row_ + 1;
        if (p.text == u"data") return QDate::currentDate();
        return QString();
    }
    return {};
  }

  // Joins every part unformatted. Group keys are built this way, so they compare as text.
  QString plainText(const ReportExpression& e) {
    QString s;
    for (const auto& p : e.parts) s += ReportFormatValue(partValue(p), QString());
    return s;
  }

  // The text of an object; AValue gets the raw value of a single reference.
  QString objectText(const ReportObject& o, QVariant* AValue) {
    const auto& parts = o.expression.parts;
    if (o.expression.isSingleReference()) {
      QVariant v = partValue(parts[0]);
      QString s = ReportFormatValue(v, o.format);
      *AValue = std::move(v);
      return s;
    }
    QString s;
    for (const auto& p : parts) {
      if (p.kind == ReportExpression::Part::Kind::Literal) {
        s += p.text;
        continue;
      }
      QVariant v = partValue(p);
      // In a mixed expression, string values go in as they are and other values take the object's
      // format.
      s += ReportFormatValue(v, v.typeId() == QMetaType::QString ? QString() : o.format);
    }
    return s;
  }

  // Greedy wrap by font width against the object width turned from millimetres into the template's
  // measure unit. Each newline-separated paragraph is wrapped on its own. For example three words
  // of width 30, with a space of 5 and a limit of 70: the first two take 65, and the third would
  // reach 100, so it starts a new line.
  QString wrap(const QString& text, const ReportObject& o, double widthMm) const {
    const double mmPer = ReportTemplate::mmPerMeasureUnit();
    const double limit = widthMm / mmPer;
    const QFontMetricsF& fm = *o.metrics;
    QStringList out;
    for (const QString& para : text.split(u'\n')) {
      QString line;
      double lineW = 0;
      const double space = fm.horizontalAdvance(u' ');
      for (const QString& word : para.split(u' ')) {
        double w = fm.horizontalAdvance(word);
        if (!line.isEmpty() && lineW + space + w > limit) {
          out << line;
          line.clear();
          lineW = 0;
        }
        if (line.isEmpty() && w > limit) {
          // A word longer than the line breaks between characters.
          QString piece;
          for (QChar c : word) {
            if (!piece.isEmpty() && fm.horizontalAdvance(piece + c) > limit) {
              out << piece;
              piece.clear();
            }
            piece += c;
          }
          // The last piece of a broken word starts the current line, so following words may still
          // join it.
          line = piece;
          lineW = fm.horizontalAdvance(piece);
          continue;
        }
        if (!line.isEmpty()) {
          line += u' ';
          lineW += space;
        }
        line += word;
        lineW += w;
      }
      out << line;
    }
    return out.join(u'\n');
  }

  // Takes an image value as it is, decodes a byte array with QImage::fromData, and otherwise
  // treats the text as a file path. Path images are cached for this pass, so a path repeated on
  // every row is read once. A path that fails caches a null image too, and build then skips the
  // object.
  QImage imageFor(const ReportObject& o) {
    QVariant v;
    if (o.expression.isSingleReference()) v = partValue(o.expression.parts[0]);
    else v = plainText(o.expression);
    if (v.typeId() == QMetaType::QImage) return v.value<QImage>();
    if (v.typeId() == QMetaType::QByteArray) return QImage::fromData(v.toByteArray());
    const QString path = v.toString();
    if (path.isEmpty()) return {};
    auto it = images_.find(path);
    if (it == images_.end()) it = images_.insert(path, QImage(path));
    return *it;
  }

  // Builds the items of a band (relative to its top) and returns its height.
  double build(const ReportBand& b, std::vector<ReportItem>& items) {
    items.clear();
    stretched_.clear();
    double height = b.height;
    for (const ReportObject& o : b.objects) {
      ReportItem it;
      it.kind = o.kind;
      it.rect = o.rect;
      it.color = o.color;
      it.fill = o.fill;
      it.frame = o.frame;
      it.penWidth = o.penWidth;
      it.band = b.kind;
      if (o.kind == ReportItem::Kind::Text) {
        it.font = o.font;
        it.align = o.align;
        it.format = o.format;
        it.text = objectText(o, &it.value);
        if (o.wordWrap) it.text = wrap(it.text, o, o.rect.width() - 2 * kReportPadX);
        if (o.canGrow) {
          // Growing text needs lines × line height plus kReportPadY above and below; three lines
          // of 4 mm need 12 mm plus both pads. The band grows to the lowest bottom of any grown
          // object.
          const double need = (it.text.count(u'\n') + 1) * o.lineHeightMm + 2 * kReportPadY;
          if (need > it.rect.height()) it.rect.setHeight(need);
          height = std::max(height, it.rect.bottom());
        }
      } else if (o.kind == ReportItem::Kind::Image) {
        QImage img = imageFor(o);
        if (img.isNull()) continue;
        if (o.keepAspect) {
          QSizeF s = QSizeF(img.size()).scaled(o.rect.size(), Qt::KeepAspectRatio);
          it.rect = QRectF(o.rect.topLeft() + QPointF((o.rect.width() - s.width()) / 2, (o.rect.height() - s.height()) / 2), s);
        }
        it.image = std::move(img);
      }
      if (o.stretch && o.kind != ReportItem::Kind::Line) stretched_.push_back(items.size());
      items.push_back(std::move(it));
    }
    // Stretched objects are extended only after every object is built, since a later object may
    // still grow the band.
    for (size_t i : stretched_) items[i].rect.setBottom(height);
    return height;
  }

  // Moves band-relative items to page coordinates, tags them with a running band instance and, for
  // master bands, the row, then moves y down by the band height. The moved-from entries stay in
  // items until build clears them.
  void place(std::vector<ReportItem>& items, double height, bool master) {
    ReportPage& page = out_.pages.back();
    for (ReportItem& it : items) {
      it.rect.translate(margins_.left(), y_);
      it.bandInstance = instance_;
      if (master) it.row = row_;
      page.items.push_back(std::move(it));
    }
    ++instance_;
    y_ += height;
  }

  // Places a band, on a new page when it does not fit; a master row counts
  // in the page's aggregates of the page where it lands.
  void emitBand(const ReportBand& b, bool body, double keepWith = 0, const QVariantList* pageRow = nullptr) {
    scopeIndex_ = 0;
    double h = build(b, items_);
    // Only body bands break pages, and never on a fresh page, so a band taller than the page is
    // placed rather than breaking forever. keepWith reserves room for what follows: a group header
    // asks for one master row so it is not stranded at a page bottom. 1e-6 absorbs rounding.
    if (body && !fresh_ && y_ + h + keepWith > bottom_ + 1e-6) {
      newPage();
      scopeIndex_ = 0;
      h = build(b, items_);  // page numbers may have changed
    }
    // The page scope gets the row only after the break decision, so the row counts on the page it
    // lands on.
    if (pageRow) accumulate(*pageRow, scopes_.size() - 1, scopes_.size());
    place(items_, h, b.kind == ReportBandKind::MasterData);
    if (body) fresh_ = false;
  }

  void groupHeader(int g) {
    const ReportGroup& grp = t_.groups[g];
    if (!grp.header) return;
    emitBand(*grp.header, true, t_.masterData->height);
  }

  void groupFooter(int g) {
    const ReportGroup& grp = t_.groups[g];
    if (!grp.footer) return;
    // Reads its group's scope. This is set again after newPage, because the header bands that
    // newPage emits reset scopeIndex_ to 0, and finishPage sets it to the page scope.
    scopeIndex_ = g + 1;
    double h = build(*grp.footer, items_);
    if (!fresh_ && y_ + h > bottom_ + 1e-6) {
      newPage();
      scopeIndex_ = g + 1;
      h = build(*grp.footer, items_);
    }
    place(items_, h, false);
    fresh_ = false;
  }

  // Finishes the previous page with its footer, clears the page scope, and sets the body bottom
  // above the page footer's height. It then emits the page header, the title only on the first
  // page, and the column header. None of these is a body band, so they cannot break a page, and
  // fresh_ stays true.
  void newPage() {
    if (!out_.pages.empty()) finishPage();
    ReportPage page;
    page.size = pageSize_;
    out_.pages.push_back(std::move(page));
    std::fill(scopes_.back().begin(), scopes_.back().end(), Acc{});
    y_ = margins_.top();
    bottom_ = pageSize_.height() - margins_.bottom() - (t_.pageFooter ? t_.pageFooter->height : 0);
    fresh_ = true;
    if (t_.pageHeader) emitBand(*t_.pageHeader, false);
    if (out_.pages.size() == 1 && t_.title) emitBand(*t_.title, false);
    if (t_.columnHeader) emitBand(*t_.columnHeader, false);
  }

  void finishPage() {
    if (!t_.pageFooter) return;
    // The page footer reads the page scope.
    scopeIndex_ = int(scopes_.size()) - 1;
    const double h = build(*t_.pageFooter, items_);
    // The footer is placed at a fixed distance above the bottom margin, wherever the body ended.
    y_ = pageSize_.height() - margins_.bottom() - t_.pageFooter->height;
    place(items_, h, false);
  }

  const Report& r_;
  const ReportTemplate& t_;
  // Zero in the counting pass.
  const int totalPages_;
  const Report::Dataset* master_ = nullptr;
  PreparedReport out_;
  QSizeF pageSize_;
  QMarginsF margins_;
  double y_ = 0, bottom_ = 0;
  // True until a body band lands on the page, which stops a page holding only header bands from
  // breaking again.
  bool fresh_ = true;
  int instance_ = 0;
  // The master row being laid out, -1 before the first.
  int row_ = -1;
  // The scope whose accumulators partValue reads for aggregates.
  int scopeIndex_ = 0;
  std::vector<Aggregate> aggregates_;
  std::vector<std::vector<Acc>> scopes_;
  std::vector<ReportItem> items_;
  std::vector<size_t> stretched_;  // items that take the band's final height
  QHash<QString, QImage> images_;
};

QString Report::noDataMessage() { return QStringLiteral("Não existem dados no período!"); }

// Resets the whole report first, so variables, sources and pages of an earlier template are
// dropped even when this load fails.
ReportResult Report::loadTemplate(const QString& APath) {
  *this = Report();
  QString error;
  if (!QFileInfo::exists(APath)) {
    return {ReportStatus::TemplateMissing,
            QStringLiteral("Modelo de relatório \"%1\" não encontrado.").arg(QFileInfo(APath).fileName())};
  }
  if (!prvTemplate.load(APath, &error)) return {ReportStatus::TemplateInvalid, error};
  prvLoaded = true;
  prvLayout = prvTemplate.pageLayout;
  return {};
}

ReportResult Report::loadTemplateFromData(const QByteArray& AXml, const QString& AName) {
  *this = Report();
  QString error;
  if (!prvTemplate.loadFromData(AXml, &error))
    return {ReportStatus::TemplateInvalid, QStringLiteral("Modelo de relatório inválido: %1").arg(error)};
  // A template without its own name takes AName.
  if (prvTemplate.name.isEmpty()) prvTemplate.name = AName;
  prvLoaded = true;
  prvLayout = prvTemplate.pageLayout;
  return {};
}

void Report::setVariable(const QString& AName, const QVariant& AValue) {
  // Names are stored lower-cased, so "Empresa" and "empresa" set the same variable.
  prvVariables.insert(AName.toLower(), AValue);
  prvPrepared = false;
}

QVariant Report::variable(const QString& AName) const { return prvVariables.value(AName.toLower()); }

void Report::setDataSource(const QString& AName, ReportDataSourcePtr ASource) {
  prvSources.insert(AName.toLower(), std::move(ASource));
  // Dropping the cached rows makes readData read the new source.
  prvData.remove(AName.toLower());
  prvPrepared = false;
}

void Report::setPageLayout(const QPageLayout& ALayout) {
  prvLayout = ALayout;
  prvPrepared = false;
}

// Reads only the sources not yet cached, mapping lower-cased column names to positions. Cached
// rows survive later prepare calls until their source is replaced. When an open fails, the sources
// read before it stay cached.
ReportResult Report::readData() {
  for (auto it = prvSources.begin(); it != prvSources.end(); ++it) {
    if (prvData.contains(it.key())) continue;
    Dataset d;
    ReportDataSource& src = **it;
    if (!src.open())
      return {ReportStatus::NoData, QStringLiteral("Não foi possível ler os dados \"%1\".").arg(it.key())};
    const QStringList cols = src.columns();
    for (int i = 0; i < cols.size(); ++i) d.columns.insert(cols[i].toLower(), i);
    QVariantList row;
    while (src.next(row)) d.rows.push_back(row);
    prvData.insert(it.key(), std::move(d));
  }
  return {};
}

ReportResult Report::prepare() {
  prvPrepared = false;
  prvPages = PreparedReport();
  if (!prvLoaded) return {ReportStatus::NoTemplate, QStringLiteral("Nenhum modelo de relatório carregado.")};
  if (ReportResult r = readData(); !r.ok()) return r;
  if (prvTemplate.masterData) {
    auto it = prvData.find(prvTemplate.masterData->dataset);
    // A master band over a missing or empty dataset ends with the no-data message instead of an
    // empty page.
    if (it == prvData.end() || it->rows.empty()) return {ReportStatus::NoData, noDataMessage()};
  }
  int total = 0;
  // The counting pass lays everything out with a total of 0 just to count pages, and the real pass
  // then shows that count as paginas.
  if (prvTemplate.usesTotalPages) total = int(ReportLayouter(*this, 0).run().pages.size());
  prvPages = ReportLayouter(*this, total).run();
  prvPrepared = true;
  return {};
}

ReportResult Report::exportTo(ReportExportFormat AFormat, const QString& APath) {
  if (!prvPrepared)
    if (ReportResult r = prepare(); !r.ok()) return r;
  // PDF and spreadsheet writers fill their file as they go: they write a
  // side file that replaces the target only when complete. HTML and RTF
  // replace it atomically themselves.
  const bool sideFile = AFormat == ReportExportFormat::Pdf || AFormat == ReportExportFormat::Xlsx;
  // For example report.pdf is first written as report.pdf.part.
  const QString target = sideFile ? APath + QStringLiteral(".part") : APath;
  QString error;
  bool ok = false;
  switch (AFormat) {
    case ReportExportFormat::Pdf: ok = ReportWritePdf(prvPages, target, &error); break;
    case ReportExportFormat::Html: ok = ReportWriteHtml(prvPages, target, &error); break;
    case ReportExportFormat::Rtf: ok = ReportWriteRtf(prvPages, target, &error); break;
    case ReportExportFormat::Xlsx: ok = ReportWriteXlsx(prvPages, target, &error); break;
  }
  if (ok && sideFile) {
    // The target is removed so that the rename can take its name. If the rename fails, the side
    // file is removed below and the generic failure is returned.
    QFile::remove(APath);
    ok = QFile::rename(target, APath);
    error.clear();
  }
  if (!ok) {
    if (sideFile) QFile::remove(target);
    return {ReportStatus::WriteFailed, QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(APath)};
  }
  return {};
}
