#pragma once
// Grid columns wide enough for their whole titles and values: a column is widened to what its
// title and its cells need, never narrowed below the width the screen gave it, and cells do not
// wrap. Acompanha keeps doing so whenever the grid's rows are reloaded, added or changed.
class QTableView;

namespace LarguraColunas {

void Ajusta(QTableView *grade);
void Acompanha(QTableView *grade);

// The width a cell's text needs (its font, the view's margins); the test of the screens uses it
// too.
int LarguraTexto(const QTableView *grade, int linha, int coluna);

} // namespace LarguraColunas
