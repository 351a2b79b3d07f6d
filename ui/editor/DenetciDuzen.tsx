// The inspector's layout section ("Sayfa düzeni", for label jobs "Izgara"): layout mode, pattern,
// grid counts, orientation, gaps, margin, booklet settings, and the nested rotation section.

import type { DuzenAyarlari, DuzenTuru } from '../imposition/duzenAyarlari';
import { SASKIN_ADLARI } from '../imposition/saskin';
import { signatureGroups } from '../imposition/sigdirma';
import { AcmaKapama, AyarBolumu, BilgiIpucu, KaymaHesaplayici, OlcuAlani, OlcuCifti, SecimKutusu } from './AyarDenetimleri';
import type { DenetciBaglami } from './denetciBaglami';
import { DuzenTuruKartlari } from './Denetimler';
import { SheetFormats } from './KagitSecici';
import { PatternMenu } from './DesenMenusu';
import { etiketIsiMi } from './duzenCekirdegi';
import {
  desenYamasi,
  DONDURME_KAPSAMLARI,
  formaIpucu,
  isiCevirYamasi,
  kapsamIpucu,
  kitapcikIpucu,
  saskinYamasi,
  type DondurmeKapsami,
} from './denetciKurallari';
import { aralikUyarisi, isinYonu, isinYonunuDegistir, type YazilanSayi } from './yardimcilar';
import { formatInUnit, UNIT_LABELS } from '../imposition/birimler';
import { useRef } from 'react';
import { dondurYamasi } from './sayfaDuzeltmeleri';
import { ResimOlcusuFormu, resimSayfalari } from './ResimOlcusuFormu';
import { OtoTasmaOnerisi, OtoTasmaSecimi } from '../cutting/StickerPaneli';
import { otoTasmaDegisikligi, otoTasmaGerekirMi, otoTasmaOnerilsinMi } from '../imposition/otoTasma';

export const KENAR_PAYI_IPUCU =
  'Makinenin basamadığı kenar ya da pens payı. İş, tabaka kenarına bundan fazla yaklaşmaz; 0 ise sınır yok. Kroslar bu boşluğa taşabilir.';

const YON_EKI = ' (bugünkü ızgara o yönde sığmıyorsa en çok sığan kurulur)';

export function DuzenBolumu({
  b,
  duzenTuruSec,
  kapsam,
  setKapsam,
  yazildi,
}: {
  b: DenetciBaglami;
  duzenTuruSec: (mode: DuzenTuru) => void;
  kapsam: DondurmeKapsami;
  setKapsam: (k: DondurmeKapsami) => void;
  yazildi: (s: YazilanSayi) => void;
}) {
  const { c, karisik, degistir, birim } = b;
  const etiket = etiketIsiMi(c);
  if (c.isTipi === 'sticker' || (etiket && c.mode === 'none')) return null;
  const cok = c.mode === 'multi';
  const kitap = c.mode === 'booklet' || c.mode === 'crossfold';
  const f = (mm: number) => `${formatInUnit(mm, birim)} ${UNIT_LABELS[birim]}`;
  const aralik = cok ? aralikUyarisi(c, f) : undefined;
  let gruplar = 1;
  try {
    gruplar = kitap ? signatureGroups(c).length : 1;
  } catch {
    gruplar = 1;
  }
  const yon = isinYonu(c);

  return (
    <AyarBolumu title={etiket ? 'Izgara' : 'Sayfa düzeni'}>
      {!etiket && <DuzenTuruKartlari value={c.mode} change={duzenTuruSec} />}
      {karisik && (
        <BilgiIpucu
          text={`Farklı ebatlı sayfalar: Sayfada çok düzeninde her sayfa kendi kesim ebadında, ölçeklenmeden ${c.mixedFlow === 'columns' ? 'alt alta (sütun sütun)' : 'yan yana (satır satır)'} yerleşir. Dizilişi aşağıdan değiştirebilirsin.`}
        />
      )}
      {c.mode === 'none' && (
        <SheetFormats width={c.sw} height={c.sh} onChange={(w, h) => degistir({ sw: w, sh: h, w, h, artW: w, artH: h })} />
      )}
      {cok && (
        <div className="control desen-secimi">
          <PatternMenu
            value={c.pattern}
            onChange={(p) => {
              b.y.gorunumuDegistir({ face: 0 });
              degistir(desenYamasi(p));
            }}
          />
        </div>
      )}
      {cok && karisik && (
        <>
          <SecimKutusu
            label="Diziliş"
            value={c.mixedFlow ?? 'rows'}
            options={{ rows: 'Yan yana (satır satır)', columns: 'Alt alta (sütun sütun)' }}
            change={(v) => degistir({ mixedFlow: v as 'rows' | 'columns' })}
          />
          <SecimKutusu
            label="Hizalama"
            value={c.mixedAlign ?? 'center'}
            options={
              c.mixedFlow === 'columns' ? { center: 'Sütunda ortala', start: 'Üste yasla' } : { center: 'Satırda ortala', start: 'Sola yasla' }
            }
            change={(v) => degistir({ mixedAlign: v as 'center' | 'start' })}
          />
        </>
      )}
      {cok && c.pattern === 'mixed' && <p className="hint">Her sayfanın adedini soldaki listeden gir. Karma tekrar tek taraflıdır.</p>}
      {cok && <IzgaraSayilari b={b} yazildi={yazildi} />}
      {cok && !karisik && (
        <div className="control">
          <span>İşin yönü</span>
          <div className="segmented segmented-full" role="group" aria-label="İşin yönü">
            {(
              [
                ['tasarim', 'Tasarım yönünde', 'Tasarımın kendi yönünde diz'],
                ['cevrik', '↻ 90° çevrilmiş', 'İşi 90° çevirerek diz'],
              ] as const
            ).map(([v, m, ipucu]) => (
              <button
                key={v}
                type="button"
                className={yon === v ? 'on' : undefined}
                aria-pressed={yon === v}
                title={ipucu + YON_EKI}
                onClick={() => {
                  const y = isinYonunuDegistir(c, v);
                  if (y) degistir(y);
                }}
              >
                {m}
              </button>
            ))}
          </div>
        </div>
      )}
      {cok && (
        <OlcuCifti
          label="Bıçak boşluğu (aralık)"
          separator="·"
          fields={[
            { label: 'Yatay bıçak boşluğu', value: c.gx, min: 0, max: 100, change: (gx) => degistir({ gx }) },
            { label: 'Dikey bıçak boşluğu', value: c.gy, min: 0, max: 100, change: (gy) => degistir({ gy }) },
          ]}
        />
      )}
      {aralik && <p className="hint">{aralik}</p>}
      {etiket && cok && (
        <SecimKutusu
          label="Dizilim"
          value={c.saskin ?? 'duz'}
          options={{ duz: 'Düz ızgara', ...SASKIN_ADLARI }}
          change={(v) => degistir(saskinYamasi(c, v as 'duz' | 'satir' | 'sutun'))}
        />
      )}
      {c.saskin && <p className="hint">{saskinIpucu(c)}</p>}
      {otoTasmaOnerilsinMi(c, b.y.is.source.detectedBleed) && (
        <OtoTasmaOnerisi tasma={c.bleed} onKip={(k) => degistir(otoTasmaDegisikligi(c, k))} birim={birim} />
      )}
      {cok && (
        <>
          <OlcuAlani label="Tabaka kenar payı" value={c.margin} min={0} max={200} change={(margin) => degistir({ margin })} />
          <p className="hint">{KENAR_PAYI_IPUCU}</p>
        </>
      )}
      {kitap && (
        <>
          <SecimKutusu label="Cilt yönü" value={c.binding} options={{ left: 'Soldan cilt', right: 'Sağdan cilt' }} change={(v) => degistir({ binding: v as 'left' | 'right' })} />
          <SecimKutusu
            label="Forma"
            value={String(c.signature)}
            options={{ '0': 'Tüm sayfalar', '4': '4 sayfa', '8': '8 sayfa', '16': '16 sayfa', '32': '32 sayfa' }}
            change={(v) => degistir({ signature: Number(v) })}
          />
          <OlcuAlani label="Sırt boşluğu" value={c.gx} min={0} max={100} change={(gx) => degistir({ gx })} />
          <OlcuAlani label="İç tabaka kayması" value={c.creep} min={0} max={10} change={(creep) => degistir({ creep })} />
          <KaymaHesaplayici pageCount={c.signature > 0 ? c.signature : c.order.length} apply={(creep) => degistir({ creep })} />
          {gruplar > 1 && (
            <>
              <AcmaKapama label="Her formayı ayrı PDF kaydet" value={!!c.splitSignatures} change={(splitSignatures) => degistir({ splitSignatures })} />
              <p className="hint">{formaIpucu(gruplar, b.y.is.name)}</p>
            </>
          )}
          <p className="hint">{kitapcikIpucu(c)}</p>
        </>
      )}
      <DondurmeBolumu b={b} kapsam={kapsam} setKapsam={setKapsam} />
    </AyarBolumu>
  );
}

function saskinIpucu(c: DuzenAyarlari): string {
  if (c.kesim?.otomatik?.sekil === 'oval') {
    return 'Daire / ovalde komşu satır boşluğa girer: dikey aralık kendiliğinden sıkışır (Dikey bıçak boşluğu yok sayılır), tabakaya daha çok etiket sığar. Her etiketin zemini kendi bıçak izine göre kırpılır.';
  }
  return `Tek numaralı ${c.saskin === 'sutun' ? 'sütunlar' : 'satırlar'} yarım adım kayar. Daire / oval istiyorsan Kesim çizgisi → Bıçak şekli: Oval / daire seç; satırlar o zaman birbirine girer.`;
}

function IzgaraSayilari({ b, yazildi }: { b: DenetciBaglami; yazildi: (s: YazilanSayi) => void }) {
  const { c, karisik, degistir } = b;
  if (karisik && c.pattern !== 'rows' && c.pattern !== 'columns') {
    let C = c.cols;
    let R = c.rows;
    if (!c.mixedLimit) {
      const yuz = b.yuzler?.[b.g.face] ?? b.yuzler?.[0];
      C = Math.max(1, 1 + Math.max(-1, ...(yuz?.cells.map((x) => x.layoutCol ?? 0) ?? [])));
      R = Math.max(1, 1 + Math.max(-1, ...(yuz?.cells.map((x) => x.layoutRow ?? 0) ?? [])));
    }
    return (
      <>
        <OlcuCifti
          label={c.mixedLimit ? 'Sütun × Satır (en çok)' : 'Sütun × Satır'}
          unit=""
          fields={[
            { label: 'Sütun', value: C, min: 1, max: 100, step: 1, change: (v) => degistir({ cols: v, rows: R, mixedLimit: true }) },
            { label: 'Satır', value: R, min: 1, max: 100, step: 1, change: (v) => degistir({ rows: v, cols: C, mixedLimit: true }) },
          ]}
        />
        {c.mixedLimit ? (
          <>
            <AcmaKapama label="Kalıp yerini koru" value={c.kalipYeri !== false} change={(on) => degistir({ kalipYeri: on ? undefined : false })} />
            <p className="hint">
              {`Tabaka eksik dolsa da sayfalar ${C} × ${R} ızgaradaki yerlerinde kalır: ilk gözlerden dolar, kalan gözler boş kalır. Bıçak kalıbı (dekupe) için. Kapalıyken eksik dolan sayfalar tabakada ortalanır.`}
            </p>
            <button type="button" onClick={() => degistir({ mixedLimit: false })}>
              Sınırı kaldır (sığdığı kadar diz)
            </button>
          </>
        ) : (
          <p className="hint">Sayfalar farklı ebatta; şu an tabakaya sığdığı kadar diziliyor. Bir sayı yazarsan o kadarla sınırlanır.</p>
        )}
      </>
    );
  }
  return (
    <OlcuCifti
      label="Sütun × Satır"
      unit=""
      fields={[
        {
          label: 'Sütun',
          value: c.cols,
          min: 1,
          max: 100,
          step: 1,
          change: (cols) => {
            yazildi({ anahtar: 'cols', deger: cols });
            degistir({ cols });
          },
        },
        {
          label: 'Satır',
          value: c.rows,
          min: 1,
          max: 100,
          step: 1,
          change: (rows) => {
            yazildi({ anahtar: 'rows', deger: rows });
            degistir({ rows });
          },
        },
      ]}
    />
  );
}

function DondurmeBolumu({ b, kapsam, setKapsam }: { b: DenetciBaglami; kapsam: DondurmeKapsami; setKapsam: (k: DondurmeKapsami) => void }) {
  const { c, degistir } = b;
  const cok = c.mode === 'multi';
  return (
    <AyarBolumu title="Döndürme ve ters–düz" id="dondurme-ayarlari" nested open={false}>
      {cok && <AcmaKapama label="Dönüşümlü ters–düz satırlar" value={c.alternateRows} change={(alternateRows) => degistir({ alternateRows })} />}
      {cok && <AcmaKapama label="Dönüşümlü ters–düz sütunlar" value={c.alternateColumns} change={(alternateColumns) => degistir({ alternateColumns })} />}
      {cok && c.alternateRows && c.alternateColumns && (
        <p className="hint">İkisi birden açık: desen dama tahtası olur (tek satır ve tek sütunun kesiştiği gözler düz kalır).</p>
      )}
      <button
        type="button"
        onClick={() => {
          // The canvas plays the turn over the picture it shows, then the new face renders.
          const onceki = b.y.etkin;
          if (degistir(isiCevirYamasi(b.y.taban))) b.y.donmeIste(onceki);
        }}
      >
        İşi çevir
      </button>
      <SecimKutusu label="Neyi döndüreyim" value={kapsam} options={DONDURME_KAPSAMLARI} change={(v) => setKapsam(v as DondurmeKapsami)} />
      <div className="satir-dugme">
        {([90, 180] as const).map((aci) => (
          <button
            key={aci}
            type="button"
            onClick={() => {
              const r = dondurYamasi(c, aci, kapsam, b.g.selected, b.g.goz && b.g.goz.face === b.g.face ? b.g.goz : null, b.yuzler);
              if ('hata' in r) b.y.bildir(r.hata);
              else degistir(r.yama);
            }}
          >
            {aci === 90 ? '90° döndür' : '180° çevir'}
          </button>
        ))}
      </div>
      <p className="hint">{kapsamIpucu(kapsam)}</p>
    </AyarBolumu>
  );
}


/** "Dosyalar": PDF or image files added to a label job, each page or image one label. */
export function DosyalarBolumu({ b }: { b: DenetciBaglami }) {
  const girdi = useRef<HTMLInputElement>(null);
  return (
    <AyarBolumu title="Dosyalar">
      <p className="hint">PDF ya da resim (PNG, JPEG, TIFF) ekle; her resim ya da PDF sayfası bir etiket olur. Resmin ölçüsü çözünürlüğünden okunur, “Resim ölçüsü”nden değiştirebilirsin.</p>
      <button type="button" disabled={b.mesgul || !b.dosyaEkle} onClick={() => girdi.current?.click()}>
        Dosya ekle (PDF / resim)
      </button>
      <input
        ref={girdi}
        type="file"
        hidden
        multiple
        data-etiket-dosyalari
        accept=".pdf,.png,.jpg,.jpeg,.tif,.tiff,application/pdf,image/png,image/jpeg,image/tiff"
        onChange={(e) => {
          const dosyalar = [...(e.currentTarget.files ?? [])];
          e.currentTarget.value = '';
          if (dosyalar.length) b.dosyaEkle?.(dosyalar);
        }}
      />
    </AyarBolumu>
  );
}

/**
 * "Otomatik taşma" of label jobs that are not sticker jobs, while the layout asks for more bleed
 * than the PDF brings (or the mode is on): mirror or stretch the page edges into the bleed.
 */
export function OtoTasmaBolumu({ b }: { b: DenetciBaglami }) {
  const { c, degistir, birim } = b;
  const pdf = b.y.is.source.detectedBleed;
  if (!etiketIsiMi(c) || c.isTipi === 'sticker' || !otoTasmaGerekirMi(c, pdf)) return null;
  return <OtoTasmaSecimi kip={c.otoTasma} onKip={(k) => degistir(otoTasmaDegisikligi(c, k))} pdfTasmasi={pdf} tasma={c.bleed} birim={birim} />;
}

/** The label layout choice: a grid of same-size labels, or stickers traced from images. */
export function DizimBolumu({ c, sec, mesgul, b }: { c: DuzenAyarlari; sec: (secim: 'izgara' | 'sticker') => void; mesgul: boolean; b?: DenetciBaglami }) {
  const resimler = b && c.isTipi !== 'sticker' ? resimSayfalari(c) : [];
  const sticker = c.isTipi === 'sticker';
  const izgara = c.mode !== 'none' && !sticker;
  const dizimSekli = (c.sticker as { dizimSekli?: string } | undefined)?.dizimSekli;
  return (
    <AyarBolumu title="Dizim">
      <div className="dizim-secimi" role="group" aria-label="Dizim">
        <button type="button" className={izgara ? 'on' : undefined} aria-pressed={izgara} disabled={mesgul} onClick={() => !izgara && sec('izgara')}>
          <strong>Izgara</strong>
          <span>Aynı ebatlı etiketler, tabakaya en çok sığan</span>
        </button>
        <button type="button" className={sticker ? 'on' : undefined} aria-pressed={sticker} disabled={mesgul} onClick={() => !sticker && sec('sticker')}>
          <strong>Sticker</strong>
          <span>{sticker && dizimSekli === 'izgara' ? 'Resimden bıçak izi, düzenli ızgara dizim' : 'Resimden bıçak izi, sıkı dizim'}</span>
        </button>
      </div>
      {b && resimler.length > 0 && <ResimOlcusuFormu b={b} resimler={resimler} />}
    </AyarBolumu>
  );
}
