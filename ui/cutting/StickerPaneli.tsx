// The sticker workspace's controls: the settings panel "Sticker dizimi", the layout-shape choice,
// the per-image quantity box, the background picker of the selected image, the automatic-bleed
// selectors and the number box they share. Everything they change is a patch of the job's
// configuration handed to the editor; the pipeline recomputes from it.

import { useEffect, useRef, useState, type ReactNode } from 'react';

import { formatInUnit, mmToUnit, unitToMm, UNIT_LABELS, type Birim } from '../imposition/birimler';
import type { OtoTasmaKipi } from '../imposition/duzenAyarlari';
import { otoTasmaAcikMi, OTO_TASMA_KIPLERI, OTO_TASMA_PAYI } from '../imposition/otoTasma';
import { sayiMetni, sayiMetniniCoz } from '../kit/sayilar';
import { bicakTuruAciklamalari, bicakTuruAdlari, bicakTuruKimlikleri, TAM_PAY_ARALIGI, type BicakTuru } from './bicakIzi';
import { DIKEY_HIZALAR, hizalamaUyarisi, YATAY_HIZALAR, type DikeyHiza, type YatayHiza } from './dizimDenetimi';
import { konturDurumMetni } from './konturSecenekleri';
import { dpiHesapla } from './stickerCiktilari';
import {
  DIZIM_SEKILLERI,
  DIZIM_SEKLI_IPUCU,
  dizimKarsilastirmaNotu,
  stickerOfsetleri,
  stickerOlcuOnAyarlari,
  stickerOzeti,
  yerlesenAdetleri,
  type DizimSekliSecimi,
  type StickerAyarlari,
  type StickerOgeleri,
  type StickerOgesi,
  type ZeminSecimi as ZeminSecimiDegeri,
} from './stickerAyarlari';
import type { StickerDurumu, StickerKaynagiKaydi, StickerResmi } from './stickerHatti';
import { beyazKenarUyarisi, sayiYaz, type Olcu } from './stickerIzi';

export const DUSUK_DPI = 150;
export const SAYDAM_NOKTA = 'Burası saydam: renk seçilemez. Zeminde başka bir yere tıkla.';

// --- the number box -------------------------------------------------------------------------------

export interface StickerSayiKutusuOzellikleri {
  value: number | null;
  onChange: (n: number | null) => void;
  min: number;
  max: number;
  /** A length: shown and typed in the display unit, stored in mm. */
  uzunluk?: boolean;
  birim?: Birim;
  placeholder?: string;
  etiket: string;
  step?: number;
}

/** Shows the value; a typed text that is a number in range applies at once; leaving resets the text. */
export function StickerSayiKutusu({ value, onChange, min, max, uzunluk, birim = 'mm', placeholder, etiket, step }: StickerSayiKutusuOzellikleri) {
  const [metin, setMetin] = useState<string | null>(null);
  const goster = (v: number | null) => (v === null ? '' : sayiMetni(uzunluk ? mmToUnit(v, birim) : v));
  const coz = (t: string): number | null | undefined => {
    if (t.trim() === '') return null;
    const n = sayiMetniniCoz(t);
    if (n === null) return undefined;
    const mm = uzunluk ? unitToMm(n, birim) : n;
    return mm >= min - 1e-9 && mm <= max + 1e-9 ? Math.min(max, Math.max(min, mm)) : undefined;
  };
  return (
    <input
      type="text"
      inputMode="decimal"
      aria-label={etiket}
      value={metin ?? goster(value)}
      placeholder={placeholder}
      data-step={step}
      onChange={(e) => {
        const t = e.currentTarget.value;
        setMetin(t);
        const v = coz(t);
        if (v !== undefined && v !== value) onChange(v);
      }}
      onBlur={() => setMetin(null)}
      onKeyDown={(e) => {
        if (e.key === 'Enter' || e.key === 'Escape') e.currentTarget.blur();
      }}
    />
  );
}

function SayiSatiri(p: StickerSayiKutusuOzellikleri & { birimMetni?: string; gecersiz?: boolean; children?: ReactNode }) {
  const { birimMetni, gecersiz, children, ...k } = p;
  return (
    <label className={`control${gecersiz ? ' gecersiz' : ''}`}>
      <span>{p.etiket}</span>
      <StickerSayiKutusu {...k} />
      {(birimMetni ?? (p.uzunluk ? UNIT_LABELS[p.birim ?? 'mm'] : '')) && <span className="birim">{birimMetni ?? UNIT_LABELS[p.birim ?? 'mm']}</span>}
      {children}
    </label>
  );
}

// --- layout shape ---------------------------------------------------------------------------------

export function DizimSekliSecimi({ value, onSec, note }: { value: DizimSekliSecimi; onSec: (v: DizimSekliSecimi) => void; note?: string }) {
  return (
    <div className="sticker-bolum" role="group" aria-label="Dizim şekli">
      <h4>Dizim şekli</h4>
      <div className="segmented segmented-full">
        {DIZIM_SEKILLERI.map((s) => (
          <button key={s.kimlik} type="button" title={s.ipucu} className={s.kimlik === value ? 'on' : undefined} aria-pressed={s.kimlik === value} onClick={() => onSec(s.kimlik)}>
            {s.ad}
          </button>
        ))}
      </div>
      <p className="hint">{DIZIM_SEKLI_IPUCU}</p>
      {note && <p className="hint sticker-not">{note}</p>}
    </div>
  );
}

// --- quantity -------------------------------------------------------------------------------------

export function StickerAdedi({ sayfa, sira, adet, yerlesen, onChange }: { sayfa: number; sira: number; adet: number | null; yerlesen?: number; onChange: (n: number | null) => void }) {
  const baslik =
    adet === null
      ? 'Boş: bu resim yalnız tabakayı doldururken kullanılır. Kesin adet için sayı yaz.'
      : `Bu resimden en az ${sayiYaz(adet)} adet.` + (yerlesen !== undefined ? ` Dizimde ${sayiYaz(yerlesen)} tane var.` : '');
  return (
    <span className="sticker-adet" title={baslik} data-sayfa={sayfa}>
      <StickerSayiKutusu etiket={`Resim ${sira} adedi`} value={adet} min={0} max={100000} placeholder="doldur" onChange={(n) => onChange(n === null ? null : Math.round(n))} />
      <span className="muted">{yerlesen !== undefined ? `${sayiYaz(yerlesen)} ad.` : 'adet'}</span>
    </span>
  );
}

// --- background picker ----------------------------------------------------------------------------

/** The mean colour of the opaque pixels of the 3 × 3 around (x, y); null when all are transparent. */
export function zeminOrnegi(rgba: Uint8ClampedArray | Uint8Array, w: number, h: number, x: number, y: number): [number, number, number] | null {
  let r = 0;
  let g = 0;
  let b = 0;
  let n = 0;
  const cx = Math.floor(x);
  const cy = Math.floor(y);
  for (let j = cy - 1; j <= cy + 1; j++)
    for (let i = cx - 1; i <= cx + 1; i++) {
      if (i < 0 || j < 0 || i >= w || j >= h) continue;
      const o = (j * w + i) * 4;
      if (rgba[o + 3] < 128) continue;
      r += rgba[o];
      g += rgba[o + 1];
      b += rgba[o + 2];
      n++;
    }
  return n ? [Math.round(r / n), Math.round(g / n), Math.round(b / n)] : null;
}

export interface ZeminSecimiOzellikleri {
  resim: StickerResmi | null;
  ayar: StickerAyarlari;
  secim: ZeminSecimiDegeri | undefined;
  onZemin: (z: ZeminSecimiDegeri | null) => void;
  onHepsine: () => void;
  /** Reads the pixels of a preview (the page's canvas; tests give their own). */
  pikselOku?: (adres: string) => Promise<{ rgba: Uint8ClampedArray; w: number; h: number } | null>;
}

async function onizlemePikselleri(adres: string): Promise<{ rgba: Uint8ClampedArray; w: number; h: number } | null> {
  const img = new Image();
  img.src = adres;
  await img.decode();
  const c = document.createElement('canvas');
  c.width = img.naturalWidth;
  c.height = img.naturalHeight;
  try {
    const ctx = c.getContext('2d', { willReadFrequently: true });
    if (!ctx) return null;
    ctx.drawImage(img, 0, 0);
    return { rgba: ctx.getImageData(0, 0, c.width, c.height).data, w: c.width, h: c.height };
  } finally {
    c.width = c.height = 0;
  }
}

export function ZeminSecimi({ resim, ayar, secim, onZemin, onHepsine, pikselOku = onizlemePikselleri }: ZeminSecimiOzellikleri) {
  const [sec, setSec] = useState(false);
  const [ileti, setIleti] = useState('');
  const [bekleyen, setBekleyen] = useState<number | null>(null);
  const zaman = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (zaman.current && clearTimeout(zaman.current)), []);
  const iz = resim?.iz;
  const zemin = iz?.zemin;
  // What the knife was traced from, the picked or found colour named with its tolerance.
  const zeminYok = iz?.kaynak === 'dikdortgen' && (secim?.yok === true || (!secim && ayar.kaynak === 'yok'));
  const durum = !iz ? 'Zemin hesaplanıyor…' : iz.bos ? 'Bıçak izi bulunamadı.' : konturDurumMetni(iz.kaynak, zemin, zeminYok);
  const kendi = secim?.tolerans ?? ayar.zeminToleransi ?? (zemin && zemin.tolerans >= 2 ? zemin.tolerans : 12);
  const otomatik = secim?.tolerans === undefined && ayar.zeminToleransi === null;
  const kapali = !secim?.renk && (iz?.kaynak === 'saydam' || iz?.kaynak === 'beyaz');
  const uygula = (v: number) => {
    if (zaman.current) clearTimeout(zaman.current);
    zaman.current = null;
    setBekleyen(null);
    const { yok: _y, ...kalan } = secim ?? {};
    onZemin({ ...kalan, tolerans: v });
  };
  const birak = () => {
    if (bekleyen !== null) uygula(bekleyen);
  };
  return (
    <div className="zemin-secimi" role="group" aria-label="Zemin">
      <p className="hint" aria-live="polite">
        {iz?.kaynak === 'zemin' && zemin?.renk && <span className="zemin-ornegi" style={{ background: `rgb(${zemin.renk.join(',')})` }} aria-hidden="true" />}
        {durum}
      </p>
      <div className="segmented">
        <button type="button" title="Resimde zemine tıkla: o renk zemin olur" aria-pressed={sec} className={sec ? 'on' : undefined} onClick={() => setSec(!sec)}>
          Zemin rengi seç
        </button>
        <button type="button" title="Bu resimde zemin yok: resmin kendi dikdörtgeni kesilir" aria-pressed={!!secim?.yok} onClick={() => onZemin({ yok: true })}>
          Zemin yok
        </button>
        <button type="button" title="Bu resim için yaptığın zemin seçimini sil: program yine kendisi bulur" disabled={!secim} onClick={() => onZemin(null)}>
          Otomatiğe dön
        </button>
      </div>
      {sec && resim && (
        <div className="zemin-sec-alani">
          <p className="hint">Zemin olan yere tıkla.</p>
          <img
            src={resim.onizleme}
            alt="Zemin seçilecek resim"
            data-zemin-sec
            draggable={false}
            onClick={(e) => {
              const k = e.currentTarget.getBoundingClientRect();
              const fx = Math.min(1, Math.max(0, (e.clientX - k.left) / Math.max(1, k.width)));
              const fy = Math.min(1, Math.max(0, (e.clientY - k.top) / Math.max(1, k.height)));
              void pikselOku(resim.onizleme).then((p) => {
                if (!p) return;
                const renk = zeminOrnegi(p.rgba, p.w, p.h, fx * p.w, fy * p.h);
                if (!renk) {
                  setIleti(SAYDAM_NOKTA);
                  return;
                }
                setIleti('');
                setSec(false);
                onZemin({ renk, nokta: [fx, fy], ...(secim?.tolerans !== undefined ? { tolerans: secim.tolerans } : {}) });
              });
            }}
          />
        </div>
      )}
      {ileti && (
        <p className="uyari" role="status">
          {ileti}
        </p>
      )}
      <label className="control" title={kapali ? 'Resim saydamlıktan ya da beyazdan kesiliyor: tolerans yalnız renkli zeminde işe yarar. Önce zemin rengi seç.' : undefined}>
        <span>Zemin toleransı</span>
        <input
          type="range"
          aria-label="Zemin toleransı"
          min={2}
          max={60}
          step={1}
          disabled={kapali}
          value={bekleyen ?? kendi}
          onChange={(e) => {
            const v = Number(e.currentTarget.value);
            setBekleyen(v);
            if (zaman.current) clearTimeout(zaman.current);
            zaman.current = setTimeout(() => uygula(v), 350);
          }}
          onPointerUp={birak}
          onKeyUp={birak}
          onBlur={birak}
        />
        <output>{`${bekleyen ?? kendi}${otomatik ? ' (otomatik)' : ''}`}</output>
      </label>
      <button type="button" title="Bu resim için yaptığın zemin seçimini bütün resimlere uygula" disabled={!secim} onClick={onHepsine}>
        Hepsine uygula
      </button>
    </div>
  );
}

// --- automatic bleed ------------------------------------------------------------------------------

const OTO_TASMA_IPUCLARI: Readonly<Record<OtoTasmaKipi, string>> = {
  kapali: 'Taşma üretilmez; PDF’te ne varsa o basılır.',
  aynala: 'Tasarımın kenarı kesim çizgisinden dışarı aynalanır (vektör kalır).',
  uzat: 'Kesim kenarındaki çok ince şerit taşma kadar uzatılır: düz renkli zeminde en temizi.',
};

function KipDugmeleri({ kip, onKip, etiket }: { kip: OtoTasmaKipi | undefined; onKip: (k: OtoTasmaKipi) => void; etiket: string }) {
  return (
    <div className="segmented segmented-full" role="group" aria-label={etiket}>
      {OTO_TASMA_KIPLERI.map((k) => (
        <button key={k.kip} type="button" title={OTO_TASMA_IPUCLARI[k.kip]} className={k.kip === (kip ?? 'kapali') ? 'on' : undefined} aria-pressed={k.kip === (kip ?? 'kapali')} onClick={() => onKip(k.kip)}>
          {k.ad}
        </button>
      ))}
    </div>
  );
}

/** The label job's automatic-bleed choice. */
export function OtoTasmaSecimi({ kip, onKip, pdfTasmasi, tasma, birim = 'mm' }: { kip: OtoTasmaKipi | undefined; onKip: (k: OtoTasmaKipi) => void; pdfTasmasi: number; tasma: number; birim?: Birim }) {
  const mm = (v: number) => `${formatInUnit(v, birim)} ${UNIT_LABELS[birim]}`;
  const baslik = pdfTasmasi >= 0.01 ? `PDF’te ${mm(pdfTasmasi)} taşma var — eksiğini üret` : 'Taşma yok — otomatik üret';
  const ipucu = !otoTasmaAcikMi(kip)
    ? 'Taşmasız dosyaya kenarlar aynalanarak taşma eklenir; kesimden sonra görünmez.'
    : tasma > 0
      ? `Taşmasız dosyaya kenarlar ${kip === 'uzat' ? 'uzatılarak' : 'aynalanarak'} ${mm(tasma)} taşma eklenir; kesimden sonra görünmez. Kesim çizgisi aynalanmaz.`
      : `Taşma 0: üretilecek bir şey yok. Taşma kutusuna ${mm(OTO_TASMA_PAYI)} gibi bir değer yaz.`;
  return (
    <div className="oto-tasma" role="group" aria-label="Otomatik taşma">
      <h4>Otomatik taşma</h4>
      <p className="hint">{baslik}</p>
      <KipDugmeleri kip={kip} onKip={onKip} etiket="Otomatik taşma kipi" />
      <p className="hint">{ipucu}</p>
    </div>
  );
}

/** The one-time proposal for a label job whose PDF has no bleed. */
export function OtoTasmaOnerisi({ tasma, onKip, birim = 'mm' }: { tasma: number; onKip: (k: OtoTasmaKipi) => void; birim?: Birim }) {
  const b = `${formatInUnit(tasma > 0 ? tasma : OTO_TASMA_PAYI, birim)} ${UNIT_LABELS[birim]}`;
  return (
    <div className="oto-tasma-onerisi" role="group" aria-label="Taşma önerisi">
      <p>
        <strong>Taşma yok: otomatik üret?</strong>
        {` Bu PDF kesim çizgisinde bitiyor; bıçak biraz kayarsa kenarda beyaz çizgi kalır. Kenarlar aynalanarak ${b} taşma eklenebilir.`}
      </p>
      <div className="onay-dugmeler">
        <button type="button" className="primary" onClick={() => onKip('aynala')}>{`Aynala (${b})`}</button>
        <button type="button" onClick={() => onKip('uzat')}>
          Kenarı uzat
        </button>
        <button type="button" onClick={() => onKip('kapali')}>
          Hayır
        </button>
      </div>
    </div>
  );
}

export function StickerOtoTasmaSecimi({ kip, onKip }: { kip: OtoTasmaKipi | undefined; onKip: (k: OtoTasmaKipi) => void }) {
  return (
    <div className="oto-tasma" role="group" aria-label="Resmin dışındaki taşma">
      <h4>Resmin dışındaki taşma</h4>
      <KipDugmeleri kip={kip} onKip={onKip} etiket="Resmin dışındaki taşma kipi" />
      <p className="hint">Taşma resmin dışına çıkar; orası boş kalmasın diye resmin kenarı aynalanır ya da uzatılır.</p>
    </div>
  );
}

// --- the panel ------------------------------------------------------------------------------------

export interface StickerPaneliOzellikleri {
  ayar: StickerAyarlari;
  durum: StickerDurumu;
  birim: Birim;
  /** The sheet-size picker of the editor. */
  tabakaSecici?: ReactNode;
  sayfalar: readonly number[];
  kaynaklar: Readonly<Record<string, StickerKaynagiKaydi>>;
  ogeler: StickerOgeleri;
  secili: number | null;
  onAyar: (yama: Partial<StickerAyarlari>) => void;
  onOge: (sayfa: number, yama: Partial<StickerOgesi> | null) => void;
  onAdetHepsi: (adet: number | null) => void;
  onAdetleriTemizle: () => void;
  onZeminHepsine: (sayfa: number) => void;
  onSec: (sayfa: number) => void;
  otoTasma: OtoTasmaKipi | undefined;
  onOtoTasma: (k: OtoTasmaKipi) => void;
  pikselOku?: ZeminSecimiOzellikleri['pikselOku'];
}

export function resimAdi(sayfa: number, kaynaklar: Readonly<Record<string, StickerKaynagiKaydi>>): string {
  return kaynaklar[String(sayfa)]?.ad || `Sayfa ${sayfa}`;
}

function AdListesi({ sayfalar, ad, onSec, ek }: { sayfalar: number[]; ad: (s: number) => string; onSec: (s: number) => void; ek?: (s: number) => string }) {
  const ilk = sayfalar.slice(0, 5);
  return (
    <>
      {ilk.map((s, i) => (
        <span key={s}>
          {i > 0 && ', '}
          <button type="button" className="baglanti" title="Bu resmi seç" onClick={() => onSec(s)}>
            {ad(s)}
          </button>
          {ek?.(s)}
        </span>
      ))}
      {sayfalar.length > 5 && ` ve ${sayfalar.length - 5} resim daha`}
    </>
  );
}

export function StickerPaneli(p: StickerPaneliOzellikleri) {
  const { ayar, durum, birim } = p;
  const [onAyarIletisi, setOnAyarIletisi] = useState('');
  const izgara = ayar.dizimSekli === 'izgara';
  const uyari = beyazKenarUyarisi(ayar.enBuyuk, ayar.beyazKenar, ayar.bicakIceri);
  const gs = durum.gosterim;
  const calisiyor = durum.asama !== 'hazir' && durum.asama !== 'hata' && durum.asama !== 'bekliyor';
  const mm = (v: number) => formatInUnit(v, birim);
  const u = UNIT_LABELS[birim];
  const yerlesen = gs ? yerlesenAdetleri(gs.sonuc) : {};
  const ad = (s: number) => resimAdi(s, p.kaynaklar);
  const ofset = stickerOfsetleri(ayar);
  const adetVar = p.sayfalar.some((s) => p.ogeler[String(s)]?.adet !== undefined);
  const ortak = (() => {
    let o: number | null | undefined;
    for (const s of p.sayfalar) {
      const a = p.ogeler[String(s)]?.adet ?? null;
      if (o === undefined) o = a;
      else if (o !== a) return null;
    }
    return o ?? null;
  })();
  const secili = p.secili !== null && p.sayfalar.includes(p.secili) ? p.secili : null;
  const seciliResim = secili !== null ? (gs?.resimler[secili] ?? null) : null;
  const seciliOge = secili !== null ? p.ogeler[String(secili)] : undefined;

  const onAyarSec = (o: Olcu | null) => {
    if (!o) {
      setOnAyarIletisi('');
      p.onAyar({ enBuyuk: null });
      return;
    }
    const u2 = beyazKenarUyarisi(o, ayar.beyazKenar, ayar.bicakIceri);
    if (u2) {
      const r = u2.enCokKenar;
      p.onAyar({ enBuyuk: o, beyazKenar: r, bicakIceri: Math.min(ayar.bicakIceri, r) });
      setOnAyarIletisi(`Beyaz kenar ${sayiYaz(r)} mm'ye indirildi (${sayiYaz(o.w)}×${sayiYaz(o.h)} mm'ye sığsın diye; en çok bu kadar olabilir).`);
    } else {
      setOnAyarIletisi('');
      p.onAyar({ enBuyuk: o });
    }
  };

  // Status line
  let durumSatiri: ReactNode;
  if (uyari) {
    durumSatiri = (
      <>
        {uyari.metin}{' '}
        <button type="button" title="Beyaz kenarı bu ölçüye sığan en büyük değere getirir" onClick={() => p.onAyar({ beyazKenar: uyari.enCokKenar, bicakIceri: Math.min(ayar.bicakIceri, uyari.enCokKenar) })}>
          {uyari.enCokKenar > 0 ? `Kenarı ${sayiYaz(uyari.enCokKenar)} mm yap` : 'Beyaz kenarı 0 yap'}
        </button>
      </>
    );
  } else if (durum.asama === 'hata') durumSatiri = durum.hata;
  else if (gs && durum.asama === 'hazir') durumSatiri = <strong>{stickerOzeti(gs.sonuc, gs.enKisaAralik)}</strong>;
  else durumSatiri = durum.yazi || 'Hazırlanıyor…';

  const donmeSecenekleri = izgara
    ? ([
        ['dik', 'Yalnız dik', 'Yalnız 0° ve 90°: her resim, tabakaya en çok hücre sığacak yönde durur'],
        ['yok', 'Döndürme yok', 'Resimler olduğu gibi (rulo etiket)'],
      ] as const)
    : ([
        ['serbest', 'Serbest', `Program her resmi ${sayiYaz(ayar.aciAdimi)}° adımlarla çevirip en sıkı yeri bulur`],
        ['dik', 'Yalnız dik', 'Yalnız 0°, 90°, 180°, 270°'],
        ['yok', 'Döndürme yok', 'Resimler olduğu gibi (rulo etiket)'],
      ] as const);
  const gosterilenDonme = izgara && ayar.donmeKipi === 'serbest' ? 'dik' : ayar.donmeKipi;

  // Warnings
  const uyarilar: ReactNode[] = [];
  if (gs && !uyari) {
    const resimler = p.sayfalar.map((s) => gs.resimler[s]).filter(Boolean);
    const zeminYok = resimler.filter((r) => r.iz.zemin?.neden === 'zemin-yok').map((r) => r.sayfa);
    if (zeminYok.length)
      uyarilar.push(
        <p key="zy">
          <strong>Zemin bulunamadı: dikdörtgen kesilecek</strong>
          {' — '}
          <AdListesi sayfalar={zeminYok} ad={ad} onSec={p.onSec} />
          . Resim düz bir zeminde değil (fotoğraf gibi). Dikdörtgen doğruysa böyle bırak; değilse resmi seçip «Zemin rengi seç» ile zemini göster.
        </p>,
      );
    const belirsiz = resimler.filter((r) => r.iz.zemin?.uyari && r.iz.zemin.neden !== 'zemin-yok').map((r) => r.sayfa);
    if (belirsiz.length)
      uyarilar.push(
        <p key="zb">
          <strong>Zemin tam belli değil:</strong>{' '}
          <AdListesi sayfalar={belirsiz} ad={ad} onSec={p.onSec} ek={(s) => ` %${Math.round((gs.resimler[s].iz.zemin?.guven ?? 0) * 100)}`} />. Bıçak izini kontrol et.
        </p>,
      );
    const dusuk: string[] = [];
    for (const r of resimler) {
      const px = p.kaynaklar[String(r.sayfa)]?.px;
      if (!px || r.iz.bos) continue;
      const dpi = Math.min(dpiHesapla(px[0], r.iz.resimMm.w), dpiHesapla(px[1], r.iz.resimMm.h));
      if (dpi > 0 && dpi < DUSUK_DPI) dusuk.push(`${ad(r.sayfa)} ${sayiYaz(r.iz.resimMm.w)}×${sayiYaz(r.iz.resimMm.h)} mm'de ${Math.round(dpi)} dpi`);
    }
    if (dusuk.length)
      uyarilar.push(
        <p key="dpi">
          <strong>{`Düşük çözünürlük (${DUSUK_DPI} dpi altı):`}</strong> {dusuk.join(' · ')}. Baskıda bulanık çıkabilir.
        </p>,
      );
    const buyukKenar = resimler
      .filter((r) => !r.iz.bos && ayar.beyazKenar > 0.2 * Math.min(r.iz.sekil.kutu.w, r.iz.sekil.kutu.h))
      .slice(0, 3)
      .map((r) => `${ad(r.sayfa)}: Beyaz kenar ${sayiYaz(ayar.beyazKenar)} mm, ${sayiYaz(r.iz.sekil.kutu.w)}×${sayiYaz(r.iz.sekil.kutu.h)} mm sticker için büyük: resim küçük kalır.`);
    if (buyukKenar.length) uyarilar.push(<p key="bk">{buyukKenar.join(' · ')}</p>);
    const saydam = resimler.filter((r) => r.iz.bos && r.iz.bosNedeni === 'saydam').map((r) => ad(r.sayfa));
    if (saydam.length)
      uyarilar.push(
        <p key="sy">
          <strong>Bıçak izi bulunamadı:</strong> {saydam.join(', ')} (resim tamamen saydam ya da beyaz). Gelişmiş'ten eşiği değiştir.
        </p>,
      );
    const ince = resimler.filter((r) => r.iz.bos && r.iz.bosNedeni === 'ince').map((r) => `${ad(r.sayfa)}: bu ölçüde kesilecek şekil bulunamadı (çizgiler çok ince olabilir; ölçüyü büyüt ya da beyaz kenar ver)`);
    if (ince.length)
      uyarilar.push(
        <p key="in">
          <strong>Bıçak izi bulunamadı:</strong> {ince.join(' · ')}
        </p>,
      );
    const sigmayan = gs.sonuc.sigmayanlar.map((s) => {
      const sayfa = Number(s.id.replace(/^s/, ''));
      const neden = s.neden === 'buyuk' ? 'tabakaya sığmıyor — en büyük ölçüyü küçült ya da tabakayı büyüt' : s.neden === 'tabakaSiniri' ? 'tabaka sınırı (200) doldu — adedi azalt' : 'bıçak izi çıkmadı';
      return `${ad(sayfa)}: ${neden}`;
    });
    if (sigmayan.length)
      uyarilar.push(
        <p key="sg">
          <strong>Sığmayanlar:</strong> {sigmayan.join(' · ')}
        </p>,
      );
  }

  const kesimAraligi = Math.max(0.5, 10 - ofset.bicakMesafesi);
  const kaymaUyarisi = gs?.kaymalar ? hizalamaUyarisi(gs.kaymalar) : '';

  return (
    <section className="sticker-paneli" aria-label="Sticker dizimi">
      <h3>Sticker dizimi</h3>
      <p className="hint">{izgara ? 'Resimlerden bıçak izi, tabakaya düzenli ızgara dizim' : 'Resimlerden bıçak izi, tabakaya sıkı dizim'}</p>
      <div className="sticker-durum" role="status" aria-live="polite" aria-busy={durum.asama !== 'hazir' && durum.asama !== 'hata'}>
        <p>{durumSatiri}</p>
        {calisiyor && (
          <div className="ilerleme-cubugu" aria-hidden="true">
            <span style={{ width: `${durum.oran === null ? 15 : Math.round(durum.oran * 100)}%` }} />
          </div>
        )}
        {gs && gs.ihlaller.length > 0 && <p className="uyari">{`Denetim: ${gs.ihlaller.slice(0, 2).join(' · ')}`}</p>}
      </div>

      <DizimSekliSecimi value={ayar.dizimSekli} onSec={(v) => p.onAyar({ dizimSekli: v })} note={gs?.karsilastirma ? dizimKarsilastirmaNotu(gs.karsilastirma) : ''} />

      <div className="sticker-bolum">
        <h4>Tabaka</h4>
        {p.tabakaSecici}
        <SayiSatiri etiket="Kenar payı (bıçak izi girmez)" value={ayar.kenarBoslugu} min={0} max={100} step={0.5} uzunluk birim={birim} onChange={(v) => p.onAyar({ kenarBoslugu: v ?? 0 })} />
        <div className="control wide" role="group" aria-label="Tabakada yeri">
          <span>Tabakada yeri</span>
          <div className="segmented" role="group" aria-label="Yatay">
            {(Object.entries(YATAY_HIZALAR) as [YatayHiza, string][]).map(([k, m]) => (
              <button
                key={k}
                type="button"
                title={k === 'orta' ? 'Blok kenar payı içinde ortalanır' : `Blok ${k === 'sol' ? 'sol' : 'sağ'} kenar payına yaslanır`}
                aria-pressed={ayar.hizala?.yatay === k}
                className={ayar.hizala?.yatay === k ? 'on' : undefined}
                onClick={() => p.onAyar({ hizala: { ...ayar.hizala, yatay: k } })}
              >
                {m}
              </button>
            ))}
          </div>
          <div className="segmented" role="group" aria-label="Dikey">
            {(Object.entries(DIKEY_HIZALAR) as [DikeyHiza, string][]).map(([k, m]) => (
              <button
                key={k}
                type="button"
                title={k === 'orta' ? 'Blok kenar payı içinde ortalanır' : `Blok ${k === 'ust' ? 'üst' : 'alt'} kenar payına yaslanır`}
                aria-pressed={ayar.hizala?.dikey === k}
                className={ayar.hizala?.dikey === k ? 'on' : undefined}
                onClick={() => p.onAyar({ hizala: { ...ayar.hizala, dikey: k } })}
              >
                {m}
              </button>
            ))}
          </div>
        </div>
        <p className="hint">
          {ayar.hizala
            ? "Sticker'lar tek blok olarak kayar; aralıklar ve bıçak izleri aynen kalır." + ((gs?.sonuc.tabakalar.length ?? 0) > 1 ? ' Her tabaka kendi bloğuyla hizalanır.' : '')
            : "Hizalama seçilmedi: sticker'lar dizimin koyduğu yerde duruyor. Bir seçenek seçince blok kenar payı içinde o yere kayar."}
        </p>
        {kaymaUyarisi && <p className="uyari">{kaymaUyarisi}</p>}
      </div>

      <div className="sticker-bolum">
        <h4>En büyük ölçü (bıçak izi dahil)</h4>
        <div className="control wide pair" role="group" aria-label="En büyük ölçü">
          <StickerSayiKutusu etiket="En büyük genişlik" value={ayar.enBuyuk?.w ?? null} min={1} max={2000} uzunluk birim={birim} placeholder="kendi" onChange={(v) => p.onAyar({ enBuyuk: v === null ? null : { w: v, h: ayar.enBuyuk?.h ?? v } })} />
          <span className="ayrac">×</span>
          <StickerSayiKutusu etiket="En büyük yükseklik" value={ayar.enBuyuk?.h ?? null} min={1} max={2000} uzunluk birim={birim} placeholder="ölçüsü" onChange={(v) => p.onAyar({ enBuyuk: v === null ? null : { w: ayar.enBuyuk?.w ?? v, h: v } })} />
          <span className="birim">{u}</span>
        </div>
        <div className="segmented sticker-on-ayarlar" role="group" aria-label="Hazır ölçüler">
          <button type="button" aria-pressed={!ayar.enBuyuk} className={!ayar.enBuyuk ? 'on' : undefined} onClick={() => onAyarSec(null)}>
            Kendi ölçüsü
          </button>
          {stickerOlcuOnAyarlari.map((o) => {
            const on = ayar.enBuyuk?.w === o.w && ayar.enBuyuk?.h === o.h;
            return (
              <button key={`${o.w}x${o.h}`} type="button" aria-pressed={on} className={on ? 'on' : undefined} onClick={() => onAyarSec(o)}>
                {`${sayiYaz(o.w)}×${sayiYaz(o.h)}`}
              </button>
            );
          })}
        </div>
        {onAyarIletisi && (
          <p className="uyari" role="status">
            {onAyarIletisi}
          </p>
        )}
        <p className="hint">Her resim oranı korunarak bu ölçüye sığacak kadar büyür ya da küçülür; dik/yatar fark etmez. Boş: resmin kendi ölçüsü.</p>
      </div>

      <div className="sticker-bolum">
        <SayiSatiri
          etiket="Beyaz kenar"
          gecersiz={!!uyari}
          value={ayar.beyazKenar}
          min={0}
          max={10}
          step={0.5}
          uzunluk
          birim={birim}
          onChange={(v) => {
            const b = v ?? 0;
            p.onAyar(b < ayar.bicakIceri ? { beyazKenar: b, bicakIceri: b } : { beyazKenar: b });
          }}
        />
        <SayiSatiri etiket="Aralık (bıçak izleri arası)" value={ayar.aralik} min={0} max={50} step={0.5} uzunluk birim={birim} onChange={(v) => p.onAyar({ aralik: v ?? 0 })} />
        {ayar.beyazKenar > 0 ? (
          <>
            <SayiSatiri etiket="Bıçak, beyazın içinde" value={ayar.bicakIceri} min={0} max={ayar.beyazKenar} step={0.5} uzunluk birim={birim} onChange={(v) => p.onAyar({ bicakIceri: v ?? 0 })} />
            <p className="hint">
              {ayar.bicakIceri > 0 && ofset.bicakMesafesi > 0
                ? `Bıçak resimden ${mm(ofset.bicakMesafesi)} ${u} uzakta; dışındaki ${mm(ayar.bicakIceri)} ${u} beyaz kesilip atılır.`
                : ayar.bicakIceri > 0
                  ? `Bıçak resmin kenarından keser; ${mm(ayar.beyazKenar)} ${u} beyazın hepsi dışarıda kalır.`
                  : 'Bıçak beyazın dış çizgisinden keser.'}
            </p>
          </>
        ) : (
          <>
            <SayiSatiri etiket="Bıçak, resmin içinden" value={ayar.resimIcinden} min={0} max={5} step={0.1} uzunluk birim={birim} onChange={(v) => p.onAyar({ resimIcinden: v ?? 0 })} />
            <p className="hint">Beyaz kenar 0: bıçak resmin kenarından bu kadar içeriden keser (dışından kesmek için beyaz kenar ver).</p>
            <StickerOtoTasmaSecimi kip={p.otoTasma} onKip={p.onOtoTasma} />
          </>
        )}
      </div>

      <div className="sticker-bolum" role="group" aria-label="Kesim türü">
        <h4>Kesim türü</h4>
        <div className="segmented segmented-full">
          {bicakTuruKimlikleri.map((k: BicakTuru) => (
            <button key={k} type="button" aria-pressed={ayar.kesimBicagi === k} className={ayar.kesimBicagi === k ? 'on' : undefined} onClick={() => p.onAyar({ kesimBicagi: k })}>
              {bicakTuruAdlari[k]}
            </button>
          ))}
        </div>
        <p className="hint">{bicakTuruAciklamalari[ayar.kesimBicagi]}</p>
      </div>

      <div className="sticker-bolum">
        <SayiSatiri etiket="Kenar yumuşatma" value={ayar.yumusatma} min={0} max={5} step={0.5} uzunluk birim={birim} onChange={(v) => p.onAyar({ yumusatma: v ?? 0 })} />
        {ayar.kesimBicagi === 'yarimTam' && (
          <SayiSatiri etiket="Arka kâğıt payı" value={ayar.tamPay} min={TAM_PAY_ARALIGI.min} max={kesimAraligi} step={0.5} uzunluk birim={birim} onChange={(v) => p.onAyar({ tamPay: v ?? TAM_PAY_ARALIGI.min })} />
        )}
        <p className="hint">Kenar yumuşatma: iç köşeler bu yarıçapla yuvarlanır, ağzı bunun iki katından dar girintiler dolar; büyüdükçe bıçak izi sadeleşir (0 = resmin şeklini olduğu gibi izler).</p>
      </div>

      <div className="sticker-bolum" role="group" aria-label="Döndürme">
        <h4>Döndürme</h4>
        <div className="segmented segmented-full">
          {donmeSecenekleri.map(([k, m, t]) => (
            <button key={k} type="button" title={t} aria-pressed={gosterilenDonme === k} className={gosterilenDonme === k ? 'on' : undefined} onClick={() => p.onAyar({ donmeKipi: k })}>
              {m}
            </button>
          ))}
        </div>
        {izgara && <p className="hint">Düzenli ızgarada serbest açı yok: resimler 0° ya da 90° durur. Elle açı (seçili resim) yine geçerlidir.</p>}
      </div>

      <div className="sticker-bolum">
        <label className="toggle">
          <input type="checkbox" checked={ayar.tabakayiDoldur} onChange={(e) => p.onAyar({ tabakayiDoldur: e.currentTarget.checked })} />
          <span>Tabakayı doldur</span>
        </label>
        <p className="hint">
          {ayar.tabakayiDoldur
            ? 'Adetler yerleşince kalan boşluk bütün resimlerden sırayla doldurulur. Adet kutusu boş olan her resim en az bir kez basılır; sığmayanlar yeni tabakaya geçer.'
            : 'Yalnız yazılan adetler dizilir; adet kutusu boş olan resim basılmaz.'}
        </p>
      </div>

      <div className="sticker-bolum">
        <h4>Adet</h4>
        <p className="hint">Her resmin adedini listedeki kutuya yaz; boş kutu “tabakayı doldururken kullan” demektir.</p>
        <label className="control">
          <span>Hepsine</span>
          <StickerSayiKutusu etiket="Bütün resimlerin adedi" value={ortak} min={0} max={100000} placeholder="doldur" onChange={(n) => (n === null ? ortak !== null && p.onAdetHepsi(null) : n !== ortak && p.onAdetHepsi(Math.round(n)))} />
        </label>
        <ul className="sticker-adetleri">
          {p.sayfalar.map((s, i) => (
            <li key={s} className={s === secili ? 'secili' : undefined}>
              <button type="button" className="baglanti" onClick={() => p.onSec(s)}>
                {ad(s)}
              </button>
              <StickerAdedi sayfa={s} sira={i + 1} adet={p.ogeler[String(s)]?.adet ?? null} {...(gs ? { yerlesen: yerlesen[s] ?? 0 } : {})} onChange={(n) => p.onOge(s, { adet: n ?? undefined })} />
            </li>
          ))}
        </ul>
        <button type="button" title="Bütün adetleri sil: resimler yalnız tabakayı doldururken kullanılır" disabled={!adetVar} onClick={p.onAdetleriTemizle}>
          Adetleri temizle
        </button>
      </div>

      <div className="sticker-bolum" aria-label="Seçili resim" role="group">
        <h4>Seçili resim</h4>
        {secili === null ? (
          <p className="hint">Soldaki listeden ya da tabakadan bir resim seç: elle döndürebilirsin.</p>
        ) : (
          <>
            <p>
              <strong>{ad(secili)}</strong>
              {seciliResim && !seciliResim.iz.bos && ` ${mm(seciliResim.iz.sekil.kutu.w)}×${mm(seciliResim.iz.sekil.kutu.h)} ${u}`}
              {seciliResim && p.kaynaklar[String(secili)]?.px && ` · ${Math.round(dpiHesapla(p.kaynaklar[String(secili)]!.px![0], seciliResim.iz.resimMm.w))} dpi`}
              {yerlesen[secili] ? ` · ${sayiYaz(yerlesen[secili])} adet dizildi` : ''}
            </p>
            <ZeminSecimi
              key={secili}
              resim={seciliResim}
              ayar={ayar}
              secim={seciliOge?.zemin}
              onZemin={(z) => p.onOge(secili, { zemin: z ?? undefined })}
              onHepsine={() => p.onZeminHepsine(secili)}
              {...(p.pikselOku ? { pikselOku: p.pikselOku } : {})}
            />
            <div className="control wide" role="group" aria-label="Elle açı">
              <span>{seciliOge?.aci === undefined ? 'Açıyı program seçiyor' : 'Elle açı'}</span>
              <StickerSayiKutusu etiket="Açı" value={seciliOge?.aci ?? null} min={-360} max={360} step={15} onChange={(v) => p.onOge(secili, { aci: v === null ? undefined : ((Math.round(v) % 360) + 360) % 360 })} />
              <button type="button" title="15° sola" onClick={() => p.onOge(secili, { aci: (((seciliOge?.aci ?? 0) - 15) % 360 + 360) % 360 })}>
                ↺ 15°
              </button>
              <button type="button" title="15° sağa" onClick={() => p.onOge(secili, { aci: ((seciliOge?.aci ?? 0) + 15) % 360 })}>
                ↻ 15°
              </button>
              <button type="button" title="90° sağa" onClick={() => p.onOge(secili, { aci: ((seciliOge?.aci ?? 0) + 90) % 360 })}>
                90°
              </button>
              <button type="button" title="Açıyı yine program seçsin" disabled={seciliOge?.aci === undefined} onClick={() => p.onOge(secili, { aci: undefined })}>
                Programa bırak
              </button>
            </div>
            {izgara && seciliOge?.aci !== undefined && seciliOge.aci % 90 !== 0 && (
              <p className="uyari">{`Düzenli ızgarada ${sayiYaz(seciliOge.aci)}° gibi dik olmayan elle açı bu resmin kutusunu büyütür; sütun genişliği ve satır boyu ona göre açılır. Sığdırmak için açıyı 0° ya da 90° yap.`}</p>
            )}
          </>
        )}
      </div>

      {uyarilar.length > 0 && <div className="sticker-uyarilar uyari">{uyarilar}</div>}

      <details className="sticker-bolum">
        <summary>Gelişmiş</summary>
        <div className="segmented" role="group" aria-label="Bıçak izi">
          {(
            [
              ['tek', 'Tek parça'],
              ['ayri', 'Her parça ayrı'],
            ] as const
          ).map(([k, m]) => (
            <button key={k} type="button" aria-pressed={ayar.parca === k} className={ayar.parca === k ? 'on' : undefined} onClick={() => p.onAyar({ parca: k })}>
              {m}
            </button>
          ))}
        </div>
        <label className="toggle">
          <input type="checkbox" checked={ayar.icBosluklariKes} onChange={(e) => p.onAyar({ icBosluklariKes: e.currentTarget.checked })} />
          <span>İç boşlukları da kes (O harfinin içi gibi)</span>
        </label>
        <label className="control stack">
          <span>Bıçak izi nereden</span>
          <select aria-label="Bıçak izi nereden" value={ayar.kaynak} onChange={(e) => p.onAyar({ kaynak: e.currentTarget.value as StickerAyarlari['kaynak'] })}>
            <option value="otomatik">Otomatik (saydam kenar, beyaz zemin ya da kenardaki düz renk)</option>
            <option value="saydam">Saydam kenar</option>
            <option value="beyaz">Beyaz zemin</option>
            <option value="zemin">Renkli zemin (kenardan örnekle)</option>
            <option value="yok">Zemin yok (resmin dikdörtgeni)</option>
          </select>
        </label>
        <SayiSatiri etiket="Zemin toleransı (renkli zeminde)" value={ayar.zeminToleransi} min={2} max={60} placeholder="otomatik" birimMetni="" onChange={(v) => p.onAyar({ zeminToleransi: v })} />
        <SayiSatiri etiket="Saydamlık eşiği" value={ayar.saydamlikEsigi} min={1} max={255} birimMetni="/255" onChange={(v) => p.onAyar({ saydamlikEsigi: Math.round(v ?? 128) })} />
        <SayiSatiri etiket="Beyaz eşiği" value={ayar.beyazEsigi} min={1} max={255} birimMetni="/255" onChange={(v) => p.onAyar({ beyazEsigi: Math.round(v ?? 240) })} />
        <SayiSatiri etiket="Serbest döndürmede açı adımı" value={ayar.aciAdimi} min={1} max={90} birimMetni="°" onChange={(v) => p.onAyar({ aciAdimi: v ?? 15 })} />
        <p className="hint">{izgara ? 'Düzenli ızgarada kullanılmaz (açılar yalnız 0° ve 90°).' : 'Küçük adım daha sıkı dizer ama daha uzun sürer.'}</p>
      </details>
    </section>
  );
}
