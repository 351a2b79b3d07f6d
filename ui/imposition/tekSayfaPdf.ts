// A one-page PDF written by hand, as a data URI: the artwork of generated marks (the feed arrow)
// travels as an eye mark whose picture is such a PDF. Small and deterministic: the same size and
// content always give the same bytes.

function sayi(n: number): string {
  const r = Math.round(n * 10000) / 10000 + 0;
  return Number.isFinite(r) ? String(r) : '0';
}

/** Characters outside printable ASCII (plus line feed and carriage return) become "?". */
function asciiYap(metin: string): string {
  return metin.replace(/[^\x20-\x7e\n\r]/g, '?');
}

/**
 * "data:application/pdf;base64," and a PDF 1.4 of one page measuring `genislikPt` × `yukseklikPt`
 * points whose content stream is `icerik`. Never fails: a size that is not finite is written as 0
 * and a character the content may not hold becomes "?".
 */
export function tekSayfaPdfUri(genislikPt: number, yukseklikPt: number, icerik: string): string {
  const akis = asciiYap(String(icerik));
  const nesneler = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ' +
      sayi(genislikPt) +
      ' ' +
      sayi(yukseklikPt) +
      '] /Contents 4 0 R /Resources << >> >>',
    '<< /Length ' + akis.length + ' >>\nstream\n' + akis + '\nendstream',
  ];
  let pdf = '%PDF-1.4\n';
  const konumlar: number[] = [];
  nesneler.forEach((govde, i) => {
    konumlar.push(pdf.length);
    pdf += i + 1 + ' 0 obj\n' + govde + '\nendobj\n';
  });
  const xref = pdf.length;
  pdf += 'xref\n0 5\n0000000000 65535 f \n';
  for (const k of konumlar) pdf += String(k).padStart(10, '0') + ' 00000 n \n';
  pdf += 'trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n' + xref + '\n%%EOF\n';
  return 'data:application/pdf;base64,' + btoa(pdf);
}
