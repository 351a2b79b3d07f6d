import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, test } from 'vitest';

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/tabaka';
import { duzen } from '../imposition/tabakaSinama';
import type { TasmaDurumu } from '../imposition/tasmaKontrolu';
import { DisaAktarimPenceresi, type DisaAktarimPenceresiOzellikleri } from './DisaAktarimPenceresi';
import { DisaAktarDugmesi, DisaAktarmaHatasiPenceresi, KAYDETME_IPUCU, KayitNotlariPenceresi } from './DisaAktarmaGorunumleri';
import { IlerlemeDeposu } from './disaAktarmaIlerlemesi';
import { disaAktarKisayoluMu } from './useDisaAktarim';

const hic = () => undefined;
const besTabaka = duzen(10, 85, 55, { mode: 'multi', pattern: 'unique', cols: 2, rows: 1, sw: 320, sh: 450, margin: 10 });
const kartvizit = duzen(2, 85, 55, { mode: 'multi', pattern: 'repeat', duplex: true, cols: 2, rows: 5, sw: 320, sh: 450, margin: 10 });

function ciz(yama: Partial<DisaAktarimPenceresiOzellikleri> = {}, c: DuzenAyarlari = besTabaka): string {
  const p: DisaAktarimPenceresiOzellikleri = {
    isAdi: 'Kartvizit.PDF',
    c,
    yuzler: buildSheetFaces(c),
    her: 0,
    prova: 0,
    onHer: hic,
    onProva: hic,
    pdfx4: true,
    boyutKucult: true,
    onTercih: hic,
    tasma: null,
    profiller: [],
    onProfil: hic,
    rgb: null,
    yerlesikAd: 'FOGRA39L (Argyll colprof)',
    onVazgec: hic,
    onIsEmri: hic,
    onAktar: hic,
    ...yama,
  };
  return renderToStaticMarkup(<DisaAktarimPenceresi {...p} />);
}

/** The text of the primary button and whether it is disabled. */
function birincil(html: string): [string, boolean] {
  const m = /<button type="button" class="primary disa-dugme"([^>]*)>([^<]*)<\/button>/.exec(html);
  return [m![2], m![1].includes('disabled=""')];
}

const metin = (html: string) => html.replace(/<[^>]+>/g, '').replace(/&#x27;/g, "'");

describe('export dialog', () => {
  test('a labelled modal with its buttons', () => {
    const html = ciz();
    expect(html).toContain('role="dialog" aria-modal="true" aria-label="PDF dışa aktar"');
    expect(html).toContain('<h2>PDF dışa aktar</h2>');
    expect(html).toContain('title="Tek sayfa A4: işin bütün bilgisi ve 1. tabakanın montajı">İş emri…</button>');
    expect(html).toContain('data-kapat="true">Vazgeç</button>');
    expect(html).toMatch(/class="primary disa-dugme" autofocus=""/);
  });

  test.each<[string, DuzenAyarlari, string]>([
    ['five single-sided sheets', besTabaka, 'Bu işte <strong>5 tabaka</strong> var.'],
    ['one sheet both sides', kartvizit, 'Bu işte <strong>1 tabaka</strong> var (2 yüz: her tabakanın önü ve arkası).'],
  ])('summary: %s', (_ad, c, ozet) => {
    expect(ciz({}, c)).toContain(ozet);
  });

  test.each<[string, Partial<DisaAktarimPenceresiOzellikleri>, string, string]>([
    ['no split', { her: 0 }, 'Aktar', 'Tek dosya olacak; bölmek için kaç tabakada bir bölüneceğini yaz (0 = bölme).'],
    [
      'every 2 sheets',
      { her: 2 },
      '3 dosya olarak aktar',
      '3 ayrı dosya olacak (Kartvizit_bolum-1.pdf…). Masaüstünde bir kez klasör sorulur, hepsi oraya yazılır.',
    ],
    ['every 5 sheets of 5', { her: 5 }, 'Aktar', 'Tek dosya olacak;'],
    ['every 7 sheets of 5', { her: 7 }, 'Aktar', 'Tek dosya olacak;'],
    [
      'a proof of 2 sheets, split ignored',
      { her: 2, prova: 2 },
      'Prova aktar (2 tabaka)',
      'Prova: ilk 2 tabaka (önü ve arkası) tek dosya olarak kaydedilir: Kartvizit_prova.pdf; bölme ayarı kullanılmaz.',
    ],
    ['a proof above the sheet count is clamped', { prova: 9 }, 'Prova aktar (5 tabaka)', 'Prova: ilk 5 tabaka'],
  ])('file plan and button: %s', (_ad, yama, dugme, plan) => {
    const html = ciz(yama);
    expect(birincil(html)).toEqual([dugme, false]);
    expect(metin(html)).toContain(plan);
  });

  test('split by signature: the signature plan and its count', () => {
    const k = duzen(16, 148, 210, { mode: 'booklet', sw: 640, sh: 450, signature: 8, splitSignatures: true });
    const html = ciz({}, k);
    expect(metin(html)).toContain('Forma forma bölme açık: 2 forma, 2 ayrı dosya. Tabakaya göre bölmek için Düzen sekmesinden formayı kapat.');
    expect(birincil(html)).toEqual(['2 dosya olarak aktar', false]);
    expect(html).not.toContain('Kaç tabakada bir bölünsün');
  });

  test('the proof box and its count', () => {
    expect(ciz()).not.toContain('Kaç tabaka<');
    const html = ciz({ prova: 3 });
    expect(html).toContain('<strong>Prova:</strong> yalnız ilk tabakaları kaydet');
    expect(html).toContain('aria-label="Kaç tabaka"');
  });

  test.each<[TasmaDurumu['kind'], string | null]>([
    ['back', 'arka yüz kaydırmasını'],
    ['offset', 'tabakadaki konumu'],
    ['artwork', 'ölçüleri ya da montajı'],
    ['marks', null],
  ])('overflow of kind %s', (kind, yer) => {
    const html = ciz({ tasma: { kind, shortX: 3, shortY: 0 } });
    if (yer === null) {
      expect(html).not.toContain('Yerleşim tabakaya sığmıyor');
      expect(birincil(html)[1]).toBe(false);
      return;
    }
    expect(metin(html)).toContain(`Yerleşim tabakaya sığmıyor, PDF üretilemez: vazgeç deyip sağ paneldeki ${yer} düzelt.`);
    expect(html).toContain('disa-uyari hata');
    expect(birincil(html)).toEqual(['Aktar', true]);
  });

  test.each<[string, Partial<DisaAktarimPenceresiOzellikleri>, string]>([
    ['the built-in profile by its own name', {}, 'Renk profili (FOGRA39L (Argyll colprof)) dosyaya gömülür; renkler değişmez, RIP dosyayı baskı standardıyla okur.'],
    ['before the built-in profile has loaded', { yerlesikAd: null }, 'Renk profili (programın profili) dosyaya gömülür;'],
    ['PDF/X-4 off', { pdfx4: false }, 'Düz PDF: PDF/X işaretleri yazılmaz.'],
    ['size reduction on', {}, "Basıldığı ölçüde 450 ppi'yi aşan resimler 350 ppi'ye indirilir; aynı resimler tek kez yazılır, kullanılmayan veri atılır (kayıpsız)."],
    ['size reduction off', { boyutKucult: false }, 'Resimlerin çözünürlüğüne dokunulmaz; aynı resimler tek kez yazılır'],
    ['the last size sentence', { sonKayit: 'Dosya: 3,8 MB.' }, 'Son kayıt: Dosya: 3,8 MB.'],
  ])('hints: %s', (_ad, yama, ipucu) => {
    expect(metin(ciz(yama))).toContain(ipucu);
  });

  test('a chosen profile names the hint; one missing here is listed as such', () => {
    const c = { ...besTabaka, ciktiProfili: 'Kuşe 2|4000' };
    const html = ciz({ profiller: [{ id: 'Gazete|10', ad: 'Gazete' }] }, c);
    expect(metin(html)).toContain('Renk profili (Kuşe 2) dosyaya gömülür');
    expect(html).toContain('Renk profili (çıktı amacı)');
    expect(html).toContain('<option value="" >Yok</option>'.replace(' >', '>'));
    expect(html).toContain('<option value="Kuşe 2|4000" selected="">Kuşe 2 (bu bilgisayarda yok)</option>');
    expect(ciz()).not.toContain('Renk profili (çıktı amacı)');
  });

  test('the RGB row', () => {
    const html = ciz({ rgb: { gorsel: 2, renkKomutu: 1, sayfalar: [1, 2], cihaz: 3, okunamayan: 0 } });
    expect(metin(html)).toContain(
      'Bu PDF’te RGB içerik var (2 görsel, 1 renkli yazı / çizim · sayfa 1, 2): program renkleri değiştirmez, RIP ya da baskı makinesi RGB’yi kendi ayarıyla CMYK’ya çevirir; ofsette dosyayı önceden CMYK hazırlamak daha güvenli.',
    );
    expect(ciz({ rgb: { gorsel: 0, renkKomutu: 0, sayfalar: [], cihaz: 0, okunamayan: 0 } })).not.toContain('RGB içerik');
  });
});

describe('export button and the closing dialogs', () => {
  test('idle: the name with its shortcut; busy: the progress, disabled, aria-busy', () => {
    const depo = new IlerlemeDeposu();
    const bos = renderToStaticMarkup(<DisaAktarDugmesi mesgul={false} asama={null} depo={depo} onClick={hic} />);
    expect(bos).toContain('title="PDF dışa aktar (Ctrl+E)"');
    expect(bos).not.toContain('disabled');
    depo.koy({ oran: 0.456, yazi: 'Tabaka 3 / 5' });
    const mesgul = renderToStaticMarkup(<DisaAktarDugmesi mesgul asama="PDF hazırlanıyor…" depo={depo} onClick={hic} />);
    expect(mesgul).toContain('title="PDF hazırlanıyor…" disabled="" aria-busy="true"');
    expect(mesgul).toContain('Tabaka 3 / 5');
    expect(mesgul).toContain('role="progressbar" aria-label="Dışa aktarma ilerlemesi" aria-valuemin="0" aria-valuemax="100" aria-valuenow="46"');
    depo.koy(null);
    expect(renderToStaticMarkup(<DisaAktarDugmesi mesgul asama={null} depo={depo} onClick={hic} />)).toContain('Hazırlanıyor…');
    expect(renderToStaticMarkup(<DisaAktarDugmesi mesgul={false} asama={null} depo={depo} onizlemeHatasi onClick={hic} />)).toContain('disabled');
  });

  test('notes and failure dialogs', () => {
    const notlar = renderToStaticMarkup(<KayitNotlariPenceresi notlar={['Bir.', 'İki.']} onKapat={hic} />);
    expect(notlar).toContain('aria-label="Kayıt notları"');
    expect(notlar).toContain('<strong>PDF kaydedildi · dikkat</strong><ul><li>Bir.</li><li>İki.</li></ul>');
    expect(notlar).toContain('autofocus="">Tamam</button>');
    const hata = renderToStaticMarkup(<DisaAktarmaHatasiPenceresi metin="Yerleşim tabakaya sığmıyor." onKapat={hic} />);
    expect(hata).toContain('aria-label="Dışa aktarma başarısız"');
    expect(hata).toContain('<strong>PDF üretilemedi</strong><p>Yerleşim tabakaya sığmıyor.</p>');
    expect(hata).toContain('Ctrl+Z ile son değişikliği geri al.');
    // A failure of saving: the layout is not at fault, and the hint does not send the user there.
    const kayit = renderToStaticMarkup(<DisaAktarmaHatasiPenceresi metin="PDF yazılamadı: klasör bulunamadı: /a." kaydetme onKapat={hic} />);
    expect(kayit).toContain('<p>PDF yazılamadı: klasör bulunamadı: /a.</p>');
    expect(kayit).toContain(`<p class="hint">${KAYDETME_IPUCU}</p>`);
    expect(kayit).not.toContain('Ctrl+Z');
    expect(KAYDETME_IPUCU).toBe('Düzende değişiklik gerekmez: kaydetmedeki sorunu giderip yeniden aktar.');
  });
});

describe('the export shortcut', () => {
  test.each([
    [{ key: 'e', ctrlKey: true }, true],
    [{ key: 'E', ctrlKey: true }, true],
    [{ key: 'e', metaKey: true }, true],
    [{ key: 'e', ctrlKey: true, shiftKey: true }, false],
    [{ key: 'e', ctrlKey: true, altKey: true }, false],
    [{ key: 'e' }, false],
    [{ key: 'r', ctrlKey: true }, false],
  ])('%j → %s', (tus, beklenen) => {
    expect(disaAktarKisayoluMu({ ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...tus })).toBe(beklenen);
  });
});

describe('the font row', () => {
  const tarama = (bulunan: [string, boolean][], bulunamayan: [string, string, boolean][] = []) => ({
    bulunan: bulunan.map(([ad, bilgisayar]) => ({ ad, dosya: 'x', sayfalar: [1], bilgisayar })),
    bulunamayan: bulunamayan.map(([ad, sebep, secilebilir]) => ({ ad, sebep, secilebilir, sayfalar: [1] })),
    okunamayan: 0,
    yedekli: [],
  });
  const yazi = (t: ReturnType<typeof tarama> | null, acik = true, not: string | null = null) => ({ tarama: t, acik, onAcik: hic, not, onSec: hic });

  test('fonts found on this computer: the switch with where they were found, the hint by the switch, the rest listed', () => {
    const t = tarama([['DejaVuSans', true]], [['Optima', 'bu bilgisayarda yok', true], ['Gizli-Cid', 'bileşik (CID) yazı tipi, bu sürümde gömülmüyor', false]]);
    const acik = metin(ciz({ yazi: yazi(t) }));
    expect(acik).toContain('Gömülmemiş yazı tiplerini göm (bilgisayarda bulundu: DejaVuSans)');
    expect(acik).toContain('Yazı tipi bu bilgisayarda kurulu dosyasından gömülür; harf genişlikleri PDF’tekiyle aynı olduğu doğrulandı, yazılar kaymaz.');
    expect(acik).toContain('Gömülemeyen:Optima (bu bilgisayarda yok)Yazı tipi dosyasını seç…Gizli-Cid (bileşik (CID) yazı tipi, bu sürümde gömülmüyor)');
    expect(ciz({ yazi: yazi(t) })).toContain('aria-label="Optima için yazı tipi dosyasını seç"');
    const kapali = metin(ciz({ yazi: yazi(t, false) }));
    expect(kapali).toContain('Gömülmezse matbaada başka yazı tipiyle basılabilir, Türkçe harfler kayabilir.');
    // The row sits between the RGB row and the PDF/X-4 option.
    expect(acik.indexOf('Gömülmemiş yazı tiplerini göm')).toBeLessThan(acik.indexOf('PDF/X-4:2008'));
  });

  test.each([
    ['nothing missing', tarama([]), null, ''],
    ['the scan still running', null, null, ''],
    ['only fonts no file was found for', tarama([], [['Optima', 'bu bilgisayarda yok', true]]), null, 'Gömülmemiş yazı tipi — matbaada başka yazı tipiyle basılabilirGömülemeyen:Optima'],
    ['a refused chosen file', tarama([]), '«u.ttf» Optima için kullanılmadı: adı tutmuyor.', 'Gömülmemiş yazı tipi — matbaada başka yazı tipiyle basılabilir«u.ttf» Optima için kullanılmadı'],
  ])('%s', (_ad, t, not, beklenen) => {
    const html = metin(ciz({ yazi: yazi(t, true, not) }));
    if (beklenen) expect(html).toContain(beklenen);
    else expect(html).not.toContain('yazı tip');
  });
});

describe('the digital-press row', () => {
  const sayfa = (s: number, resim: number, efekt: number) => ({ sayfa: s, resim, efekt, nesneler: efekt ? [{ neden: 'opaklik' as const }] : [] });
  const rapor = (sayfalar: ReturnType<typeof sayfa>[]) =>
    ({ sayfaSayisi: 9, resim: 0, efekt: 0, okunamayan: 0, sayfalar }) as unknown as NonNullable<DisaAktarimPenceresiOzellikleri['saydamlik']>['rapor'];

  test.each([
    ['transparent images, the option on', rapor([sayfa(1, 2, 0), sayfa(3, 1, 0)]), true,
      'Dijital baskı uyumu — saydam resimlerin arkası kutu çıkmasın2 sayfada saydam arka planlı resim var (sayfa 1, 3). Saydamlığı tanımayan RIP’ler için resimlere ek bir maske yazılır; ekranda, Acrobat’ta ve saydamlığı tanıyan RIP’te görüntü değişmez.'],
    ['transparent images, the option off', rapor([sayfa(2, 1, 0)]), false,
      '1 sayfada saydam arka planlı resim var (sayfa 2). Saydamlığı tanımayan RIP’te (eski PostScript yolu) resmin görünmeyen arka planı kutu gibi basılabilir.'],
    ['effects only', rapor([sayfa(4, 0, 1)]), true,
      '1 sayfada saydamlık efekti var (opaklık): sayfa 4. Program bunları düzeltmez; saydamlığı tanımayan RIP’te farklı basılabilir.'],
  ])('%s', (_ad, r, acik, beklenen) => {
    const html = ciz({ saydamlik: { rapor: r, acik, onAcik: hic } });
    expect(metin(html)).toContain(beklenen);
    expect(html.includes('type="checkbox" checked=""/><span><strong>Dijital baskı uyumu')).toBe(acik && beklenen.startsWith('Dijital'));
  });

  test('no row without transparency or while the scan runs', () => {
    expect(metin(ciz({ saydamlik: { rapor: rapor([sayfa(1, 0, 0)]), acik: true, onAcik: hic } }))).not.toContain('saydam');
    expect(metin(ciz({ saydamlik: { rapor: null, acik: true, onAcik: hic } }))).not.toContain('Dijital baskı uyumu');
  });
});

describe('label rows of the export dialog', () => {
  test('the mark conflict, the doubled printed marks and the cut-line panel named after the proof switch', () => {
    const satirlar = { cakisma: 'Eye mark etiketin üstüne düşüyor (2 işaret). Kesim makinesi işareti yanlış okuyabilir.', hazir: { metin: 'Tabakada iki takım eye mark olacak. Son satır.', cift: true } };
    const adlar: string[] = [];
    const kesimPaneli = (ad: string) => {
      adlar.push(ad);
      return <p className="kesim-sinama">{ad}</p>;
    };
    const m = metin(ciz({ etiketSatirlari: satirlar, kesimPaneli }));
    expect(m).toContain('Eye mark etiketin üstüne düşüyor (2 işaret). Kesim makinesi işareti yanlış okuyabilir. Vazgeçip önizlemenin altındaki Tek tıkla düzelt ile kenar payını büyüt.');
    expect(m).toContain('Tabakada iki takım eye mark olacak. Son satır. Vazgeçip önizlemenin altından Programın işaretlerini kaldır ya da İkisi de kalsın seç.');
    ciz({ kesimPaneli, prova: 1 });
    expect(adlar).toEqual(['Kartvizit_duzen', 'Kartvizit_prova']);
  });

  test('a single printed set without doubling gives no choice; nothing without label rows', () => {
    expect(metin(ciz({ etiketSatirlari: { hazir: { metin: 'Tabakaya 3 takım hazır eye mark basılacak. Son.', cift: false } } }))).not.toContain('Programın işaretlerini kaldır');
    expect(metin(ciz())).not.toContain('Eye mark');
  });
});
