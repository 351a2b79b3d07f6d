import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import { VarlikKitapligi } from '../sources/varlikKitapligi';
import { yeniAlan } from './vdpAlan';
import { varsayilanVdpAyari, type DegiskenVeriAyarlari } from './vdpAyari';
import { VdpPaneli } from './VdpPaneli';
import { VeriTablosuPenceresi } from './VeriTablosuPenceresi';
import { vdpSecimDeposu } from './vdpSecimi';

const kesim = { w: 85, h: 55 };

function ciz(vdp: DegiskenVeriAyarlari, sahip: object = {}) {
  return renderToStaticMarkup(
    <VdpPaneli
      vdp={vdp}
      kesim={kesim}
      sahip={sahip}
      kitaplik={new VarlikKitapligi()}
      kitaplikRev={0}
      degistir={() => undefined}
      gorselEkle={async () => []}
      gorselleriKaldir={async () => undefined}
      yaziTipiEkle={async () => ({ hata: 'yok' })}
      ciftYuz={false}
      katlama={false}
      sayfaSayisi={1}
    />,
  );
}

describe('the data panel', () => {
  it('without data: the sources, the field hint and no records section', () => {
    const html = ciz(varsayilanVdpAyari());
    for (const m of ['Veri kaynağı', 'Excel veya CSV yükle', 'Excel&#x27;den yapıştır', 'Kaç kopya basılacak', 'Barkod / QR']) expect(html).toContain(m);
    expect(html).toContain('accept=".csv,.txt,.tsv,.xlsx,.xls"');
    expect(html).toContain('Alan ekleyip önizlemede sürükleyerek yerleştir.');
    expect(html).not.toContain('Kayıtlar');
  });

  it('with 60 rows: the copies link, the big-table button with the count, the first 50 rows and a field outside the trim', () => {
    const rows = Array.from({ length: 60 }, (_, i) => ({ Ad: `Kişi ${i + 1}` }));
    const disarida = { ...yeniAlan('text', kesim, '$Ad'), x: 70 };
    const vdp = { ...varsayilanVdpAyari(), enabled: true, copies: 10, data: { columns: ['Ad'], rows, numbering: null }, fields: [disarida] };
    const sahip = {};
    vdpSecimDeposu(sahip).yaz({ kayit: 2 });
    const html = ciz(vdp, sahip);
    expect(html).toContain('60 kayıt · 1 sütun · ');
    expect(html).toContain('Bu işte <strong>60 kayıt</strong> var.');
    expect(html).toContain('>Adedi 60 yap</button>');
    expect(html).toContain('Tabloyu büyük pencerede aç (60 kayıt)');
    expect(html).toContain('İlk 50 satır gösteriliyor; tamamı basılır.');
    expect(html.match(/aria-label="Satırı sil"/g)).toHaveLength(50);
    expect(html).toContain(' kesim dışında');
    expect(html).toContain('3 / 10');
    expect(html).toContain('Basılacak: Kişi 3');
  });

  it('a table of 5,000 columns draws only the first 100 of them, in the panel and in the big table', () => {
    const columns = Array.from({ length: 5000 }, (_, i) => `S${i + 1}`);
    const rows = [Object.fromEntries(columns.map((c) => [c, c.toLowerCase()]))];
    const data = { columns, rows, numbering: null };
    const html = ciz({ ...varsayilanVdpAyari(), enabled: true, data });
    const panel = html.slice(html.indexOf('vdp-panel-tablosu'));
    expect(panel.match(/sütununu sil/g)).toHaveLength(100);
    expect(panel).toContain('aria-label="1. kayıt S100"');
    expect(panel).not.toContain('aria-label="1. kayıt S101"');
    expect(html).toContain('İlk 100 sütun gösteriliyor; 5.000 sütunun tamamı basılır.');
    const pencere = renderToStaticMarkup(
      <VeriTablosuPenceresi data={data} basilan={1} onChange={() => undefined} onClose={() => undefined} onKayitGoster={() => undefined} />,
    );
    expect(pencere.match(/sütununu sil/g)).toHaveLength(100);
    expect(pencere).toContain('İlk 100 sütun gösteriliyor; 5.000 sütunun tamamı basılır.');
  });
});
