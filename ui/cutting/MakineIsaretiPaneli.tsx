// The cutting pieces of the marks tab: the machine-mark panel (a registration-mark preset per
// machine, its sizes, the feed direction and the Duplo program barcode), the eye-mark conflict
// note with its one-click fixes, and the note about mark sets already printed in the PDF. They
// only hand changes back; the editor applies each as one undo step.

import {
  GIRIS_KENARI_ADLARI,
  girisKenari,
  girisYonuGuncelle,
  girisYonuIlkAyari,
  yonOkuAyari,
  YON_OKU_OLCULERI,
  type GirisKenari,
  type GirisYonu,
  type YonOkuDurumu,
} from '../imposition/girisOku';
import { SayiKutusu } from '../kit/SayiKutusu';
import './kesimPanelleri.css';
import type { CakismaCozumu, IsaretCakismasiKaydi } from './eyeMarkCakismalari';
import { cakismaIletisi } from './eyeMarkCakismalari';
import { hazirIsaretIletisi, type HazirIsaretDurumu } from './hazirIsaretler';
import {
  isaretSekilleri,
  MAKINE_TURLERI,
  makineIsaretiAdlari,
  makineIsaretiKaynaklari,
  makineIsaretiniNormallestir,
  makineIsaretiOnAyari,
  makineIsaretiOzeti,
  mmMetni,
  programNumarasi,
  type IsaretSekli,
  type MakineIsareti,
  type MakineTuru,
} from './makineIsareti';

// ---------------------------------------------------------------------------------------------
// Conflicts

export interface IsaretCakismasiOzellikleri {
  cakismalar: readonly IsaretCakismasiKaydi[];
  cozumler: readonly CakismaCozumu[];
  /** Labels per sheet now. */
  etiket: number;
  /** Current sheet margin, mm. */
  kenar: number;
  yaz?: (mm: number) => string;
  onCoz: (patch: CakismaCozumu['patch']) => void;
}

export function cozumEtiketi(c: CakismaCozumu, kenar: number, yaz: (mm: number) => string): string {
  if (!c.krosKapali) return 'Kenar payını ' + yaz(c.kenar) + ' yap';
  return c.kenar === kenar ? 'Krosları kapat' : 'Krosları kapat, kenar payı ' + yaz(c.kenar);
}

export function cozumAyrintisi(c: CakismaCozumu, etiket: number): string {
  return (
    (c.krosKapali ? 'Kesim makinesi işaretle keser, kros gerekmez · ' : '') +
    (c.etiket === etiket ? 'tabakada ' + etiket + ' etiket, aynı' : 'tabakada ' + etiket + ' → ' + c.etiket + ' etiket') +
    (c.patch.rotation !== undefined ? ' · etiketler 90° döner' : '')
  );
}

export function IsaretCakismasi({ cakismalar, cozumler, etiket, kenar, yaz = mmMetni, onCoz }: IsaretCakismasiOzellikleri) {
  if (cakismalar.length === 0) return null;
  const { baslik, satirlar } = cakismaIletisi(cakismalar, yaz);
  return (
    <div className="isaret-cakismasi uyari" role="alert">
      <strong>{baslik}</strong>
      {satirlar.map((s) => (
        <p key={s}>{s}</p>
      ))}
      {cozumler.length > 0 ? (
        <>
          <p>Tek tıkla düzelt (etiketler işaretlerin içine çekilir):</p>
          {cozumler.map((c) => (
            <button
              type="button"
              key={c.kenar + (c.krosKapali ? 'k' : '')}
              className={c.etiket < etiket ? 'cozum azalir' : 'cozum'}
              onClick={() => onCoz(c.patch)}
            >
              <span>{cozumEtiketi(c, kenar, yaz)}</span>
              <small>{cozumAyrintisi(c, etiket)}</small>
            </button>
          ))}
        </>
      ) : (
        <p>Otomatik çözüm bulunamadı: İşaretler sekmesinde işaretin kenar uzaklığını ya da ölçüsünü küçült, ya da tabakayı büyüt.</p>
      )}
    </div>
  );
}

// ---------------------------------------------------------------------------------------------
// Printed mark sets

export interface HazirEyeMarkOzellikleri {
  durum: HazirIsaretDurumu;
  yaz?: (mm: number) => string;
  /** The generated marks: machine name and count. */
  makine?: { ad: string; sayi: number };
  /** Count of marks added by hand. */
  elle: number;
  onKaldir: () => void;
  onIkisi: () => void;
}

export function HazirEyeMark({ durum, yaz = mmMetni, makine, elle, onKaldir, onIkisi }: HazirEyeMarkOzellikleri) {
  const ileti = hazirIsaretIletisi(durum, yaz);
  if (!ileti?.uyari) return null;
  const kalemler = [...(makine && makine.sayi > 0 ? [makine.ad + ' ' + makine.sayi + ' işaret'] : []), ...(elle > 0 ? ['elle eklenen ' + elle + ' işaret'] : [])];
  return (
    <div className="hazir-eye-mark uyari" role="alert">
      <strong>{ileti.baslik}</strong>
      {ileti.satirlar.map((s) => (
        <p key={s}>{s}</p>
      ))}
      {durum.tur === 'cift' && (
        <>
          <button type="button" onClick={onKaldir}>
            <span>Programın işaretlerini kaldır</span>
            <small>{"PDF'teki işaretler kalır" + (kalemler.length ? ' · ' + kalemler.join(' ve ') + ' kaldırılır' : '')}</small>
          </button>
          <button type="button" onClick={onIkisi}>
            <span>İkisi de kalsın</span>
            <small>Kesim makinesi hangisini okuyacaksa sen ayarla</small>
          </button>
        </>
      )}
    </div>
  );
}

// ---------------------------------------------------------------------------------------------
// Machine marks

export interface MakineIsaretiPaneliOzellikleri {
  ayar: unknown;
  onAyar: (ayar: MakineIsareti | undefined, girisYonu?: GirisYonu) => void;
  tabaka: { w: number; h: number };
  /** The type of the job's cutting machine. */
  onerilenTur?: MakineTuru | string;
  /** The printed-mark status text, if any. */
  hazir?: string;
  yon: unknown;
  onYon: (girisYonu: GirisYonu) => void;
  yonDurumu?: YonOkuDurumu;
  /** The chosen machine's entering edge. */
  makineKenari?: GirisKenari;
  yaz?: (mm: number) => string;
}

export const MAKINE_ISARETI_IPUCU =
  'Makineni seç: işaretler tabakanın köşelerine kendiliğinden konur, tabaka değişince yeniden yerleşir. Listede yoksa aşağıdan kendi işaret dosyanı ekle.';
const DENENMEDI = " Makinede denenmedi: değerler makinenin yazılımındaki işaret ayarıyla aynı olmalı. Sticker'lar işaretin ve çevresindeki boşluğun üstüne dizilmez.";

/** Choosing a preset stores it and, when the job has no feed direction yet, creates one; none removes the settings. */
export function makineTuruSecimi(deger: string, yon: unknown, makineKenari: GirisKenari | undefined): { ayar?: MakineIsareti; girisYonu?: GirisYonu } {
  if (!deger) return {};
  const girisYonu = girisYonuIlkAyari(yon, makineKenari ?? 'ust');
  return girisYonu ? { ayar: makineIsaretiOnAyari(deger), girisYonu } : { ayar: makineIsaretiOnAyari(deger) };
}

/** A new digit count also lowers the program number to its new maximum. */
export function haneDegisimi(a: Pick<MakineIsareti, 'barkodNo'>, hane: 2 | 3): Partial<MakineIsareti> {
  return a.barkodNo === undefined ? { barkodHane: hane } : { barkodHane: hane, barkodNo: Math.min(a.barkodNo, hane === 2 ? 80 : 250) };
}

export function MakineIsaretiPaneli({ ayar, onAyar, tabaka, onerilenTur, hazir, yon, onYon, yonDurumu, makineKenari, yaz = mmMetni }: MakineIsaretiPaneliOzellikleri) {
  const a = makineIsaretiniNormallestir(ayar);
  const kenar = girisKenari(yon);
  const ok = yonOkuAyari(yon);
  const degistir = (yama: Partial<MakineIsareti>) => {
    if (!a) return;
    const yeni: Record<string, unknown> = { ...a, ...yama };
    for (const k of Object.keys(yama)) if ((yama as Record<string, unknown>)[k] === undefined) delete yeni[k];
    onAyar(makineIsaretiniNormallestir(yeni));
  };
  const turSec = (deger: string) => {
    const r = makineTuruSecimi(deger, yon, makineKenari);
    onAyar(r.ayar, r.girisYonu);
  };
  const enCok = a?.barkodHane === 2 ? 80 : 250;
  const sayi = (etiket: string, deger: number, min: number, max: number, step: number, alan: keyof MakineIsareti) => (
    <label className="alan">
      <span>{etiket}</span>
      <SayiKutusu value={deger} min={min} max={max} step={step} aria-label={etiket} onChange={(v: number) => degistir({ [alan]: v })} />
    </label>
  );
  return (
    <div className="makine-isareti-paneli">
      {hazir && <p className="not">{hazir}</p>}
      <label className="alan">
        <span>Makineye göre işaret</span>
        <select value={a?.tur ?? ''} onChange={(e) => turSec(e.currentTarget.value)}>
          <option value="">Yok — işareti elle ekle</option>
          {MAKINE_TURLERI.map((t) => (
            <option key={t} value={t}>
              {makineIsaretiAdlari[t] + (t === onerilenTur ? ' (bu işin kesim makinesi)' : '')}
            </option>
          ))}
        </select>
      </label>
      {!a && <p className="hint">{MAKINE_ISARETI_IPUCU}</p>}

      <div className="giris-yonu">
        <div className="alan">
        <span>Giren kenar</span>
        <div className="segmented" role="group" aria-label="Giren kenar">
          {(['ust', 'alt'] as const).map((k) => (
            <button type="button" key={k} className={kenar === k ? 'on' : undefined} aria-pressed={kenar === k} onClick={() => onYon(girisYonuGuncelle(yon, { kenar: k === 'alt' ? 'alt' : undefined }))}>
              {GIRIS_KENARI_ADLARI[k]}
            </button>
          ))}
        </div>
        </div>
        <label className="anahtar">
          <input type="checkbox" checked={ok.acik} onChange={(e) => onYon(girisYonuGuncelle(yon, { ok: e.currentTarget.checked ? true : undefined }))} />
          <span>Yön oku bas</span>
        </label>
        {ok.acik && (
          <>
            <label className="alan">
              <span>Ok boyu</span>
              <SayiKutusu
                value={ok.boyut}
                min={YON_OKU_OLCULERI.boyutAraligi[0]}
                max={YON_OKU_OLCULERI.boyutAraligi[1]}
                step={0.5}
                aria-label="Ok boyu"
                onChange={(v: number) => onYon(girisYonuGuncelle(yon, { boyut: v }))}
              />
            </label>
            <label className="anahtar">
              <input type="checkbox" checked={ok.yazi} onChange={(e) => onYon(girisYonuGuncelle(yon, { yazi: e.currentTarget.checked ? true : undefined }))} />
              <span>“{YON_OKU_OLCULERI.yazi}” yazısı</span>
            </label>
          </>
        )}
        {yonDurumu && <p className={yonDurumu.uyari ? 'hint uyari' : 'hint'}>{yonDurumu.metin}</p>}
        {makineKenari && (
          <p className="hint">
            {'Seçili kesim makinesinde giren kenar: ' + GIRIS_KENARI_ADLARI[makineKenari] + '.'}
            {makineKenari !== kenar && (
              <button type="button" onClick={() => onYon(girisYonuGuncelle(yon, { kenar: makineKenari === 'alt' ? 'alt' : undefined }))}>
                Makinedeki gibi yap
              </button>
            )}
          </p>
        )}
        {tabaka.w > tabaka.h && <p className="hint">Tabaka yatay: üst ve alt kenar UZUN kenardır. Makine kısa kenardan alıyorsa tabakayı dikey kur.</p>}
      </div>

      {a && (
        <>
          <div className="segmented" role="group" aria-label="İşaret şekli">
            {(['kare', 'daire', 'kose'] as IsaretSekli[]).map((s) => (
              <button type="button" key={s} className={a.sekil === s ? 'on' : undefined} aria-pressed={a.sekil === s} onClick={() => degistir({ sekil: s })}>
                {isaretSekilleri[s]}
              </button>
            ))}
          </div>
          <div className="olculer">
            {sayi(a.sekil === 'daire' ? 'Çap' : a.sekil === 'kose' ? 'Kol uzunluğu' : 'Kenar', a.olcu, 1, 50, 0.5, 'olcu')}
            {a.sekil === 'kose' ? sayi('Çizgi kalınlığı', a.kalinlik, 0.1, 3, 0.1, 'kalinlik') : sayi('Ara işaret (en çok her)', a.ara, 0, 2000, 10, 'ara')}
            {sayi('Tabaka kenarından', a.kenar, 0, 100, 1, 'kenar')}
            {sayi('Çevresi boş', a.bosluk, 0, 50, 1, 'bosluk')}
          </div>
          {a.tur === 'duplo' && (
            <div className="duplo-barkodu">
              <label className="anahtar">
                <input
                  type="checkbox"
                  checked={a.barkodNo !== undefined}
                  onChange={(e) => degistir({ barkodNo: e.currentTarget.checked ? 1 : undefined })}
                />
                <span>Program barkodu bas (Code 39)</span>
              </label>
              {a.barkodNo !== undefined && (
                <>
                  <label className="alan">
                    <span>Program no</span>
                    <SayiKutusu
                      value={a.barkodNo}
                      min={1}
                      max={enCok}
                      step={1}
                      aria-label="Program no"
                      onChange={(v: number) => {
                        if (programNumarasi(v, a.barkodHane ?? 3) !== null) degistir({ barkodNo: v });
                      }}
                    />
                  </label>
                  <select
                    aria-label="Hane"
                    value={String(a.barkodHane ?? 3)}
                    onChange={(e) => {
                      degistir(haneDegisimi(a, e.currentTarget.value === '2' ? 2 : 3));
                    }}
                  >
                    <option value="3">3 hane</option>
                    <option value="2">2 hane</option>
                  </select>
                </>
              )}
              <p className="hint">
                {'Duplo barkodu okuyunca makinede bu numarayla kayıtlı programı çağırır: programı makinede önceden kaydet. İşaret ön kenarın sağında; tabakayı makineye ' +
                  (kenar === 'alt' ? 'alt' : 'üst') +
                  ' kenarı önde ver (yukarıdaki Giren kenar).'}
              </p>
            </div>
          )}
          <p className="ozet">
            {makineIsaretiOzeti(a, tabaka, yaz, kenar) + ((a.sekil === 'kare' || a.sekil === 'daire') && a.ara === 0 ? ' · ara işaret yok' : '')}
          </p>
          <p className="hint">{makineIsaretiKaynaklari[a.tur] + DENENMEDI}</p>
          <button type="button" onClick={() => onAyar(makineIsaretiOnAyari(a.tur))}>
            {makineIsaretiAdlari[a.tur] + ' varsayılanına dön'}
          </button>
        </>
      )}
    </div>
  );
}
