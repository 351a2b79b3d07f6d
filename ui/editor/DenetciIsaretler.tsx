// The inspector's marks sections: bleed and crop marks, the job-information slug line, brochure
// folds, cover spine and hinge marks, the CMYK control strip and the eye marks.

import type { ReactNode } from 'react';

import { UNIT_LABELS } from '../imposition/birimler';
import { BROSUR_KATLAMALARI, VARSAYILAN_BROSUR, type BrosurKatlamasi, type BrosurTuru } from '../imposition/brosurKatlama';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { boundingRect, rectOutsideSheet, rectsOverlap } from '../imposition/isaretler';
import { kunyeAyariniDuzelt, VARSAYILAN_KUNYE_KALIBI, type Kunye } from '../imposition/isaretAyarlari';
import { ciktiProfiliAdi, KUNYE_ALANLARI, kunyeKenarKonumu, kunyeKenarTuru, kunyeKoseKonumu } from '../imposition/kunye';
import { otoTasmaAcikMi } from '../imposition/otoTasma';
import { COLOR_STRIP_PATCHES, colorStripPatches, inkPatchLabel, inkPreviewColor, STRIP_LENGTH, STRIP_PATCH_SIZE } from '../imposition/renkSeridi';
import { SPINE_PREVIEW_COLORS, spineAnchor, spineMarkColor, spinePosition } from '../imposition/sirtIsaretleri';
import { AcmaKapama, AyarBolumu, OlcuAlani, OlcuCifti, ParcaliSecim, SecimKutusu } from './AyarDenetimleri';
import type { DenetciBaglami } from './denetciBaglami';
import { MakineIsaretiBolumu } from './DenetciKesim';
import { EyeMarkPaneli } from './EyeMarkPaneli';
import {
  BROSUR_TURU_ADLARI,
  brosurPanelMetni,
  kunyeAcmaYamasi,
  kunyeAlaniEkle,
  kunyeOnizlemesi,
  kunyeYamasi,
  mevcutTasmaYamasi,
  seritTarafAdlari,
  seritTarafYamasi,
  seritYatayMi,
  sirtAyari,
  sirtKonumuYamasi,
  sirtYamasi,
  stickerIsiMi,
  uzunluk,
  type KunyeOrtami,
} from './denetciKurallari';
import { ilkSayfaOlcusu } from './duzenCekirdegi';
import type { IsBilgileri } from './isKaydi';
import { metinGenisligi } from './yardimcilar';

export function IsaretBolumleri({ b, tekSutun }: { b: DenetciBaglami; tekSutun?: boolean }) {
  const { c } = b;
  if (tekSutun) return <KunyeBolumu b={b} />;
  const sticker = stickerIsiMi(c);
  return (
    <>
      {!sticker && <TasmaBolumu b={b} />}
      <KunyeBolumu b={b} />
      {!sticker && (c.mode === 'single' || c.mode === 'multi') && <BrosurBolumu b={b} />}
      {!sticker && <SirtBolumu b={b} />}
      {!sticker && <SeritBolumu b={b} />}
      {!sticker && b.overprintBolumu}
      <EyeMarkBolumu b={b} />
    </>
  );
}

function TasmaBolumu({ b }: { b: DenetciBaglami }) {
  const { c, degistir, birim } = b;
  const oto = otoTasmaAcikMi(c.otoTasma);
  const algilanan = b.y.is.source.detectedBleed;
  const u = UNIT_LABELS[birim];
  const P = ilkSayfaOlcusu(c, b.y.is.source.firstPageMm);
  return (
    <AyarBolumu title="Taşma ve işaretler">
      {!oto && <AcmaKapama label="PDF'deki mevcut taşmayı kullan" value={c.bleed > 0} change={(on) => degistir(mevcutTasmaYamasi(on, algilanan))} />}
      {(c.bleed > 0 || oto) && (
        <OlcuAlani label={oto ? 'Taşma' : 'Kullanılacak mevcut taşma'} value={c.bleed} min={0} max={30} change={(bleed) => degistir({ bleed })} />
      )}
      {algilanan > 0 && (
        <p className="hint">{`PDF’den okunan taşma: ${uzunluk(algilanan, birim)} ${u}. Kesim: ${uzunluk(P.width, birim, 2)} × ${uzunluk(P.height, birim, 2)} ${u}.`}</p>
      )}
      {!oto && <p className="hint">Zemin uzatılmaz. Yalnızca kesim kutusu dışında PDF'de zaten bulunan içerik kullanılır.</p>}
      <AcmaKapama label="Kesim işaretleri" value={c.marks} change={(marks) => degistir({ marks })} />
      {c.marks && (
        <>
          <div className="iki-sutun">
            <OlcuAlani label="İşaret boyu" value={c.markLength} min={0.1} max={20} change={(markLength) => degistir({ markLength })} />
            <OlcuAlani label="İşaret uzaklığı" value={c.markOffset} min={0} max={30} change={(markOffset) => degistir({ markOffset })} />
          </div>
          <AcmaKapama label="Göz başına (iç) işaretler" value={c.innerMarks !== false} change={(innerMarks) => degistir({ innerMarks })} />
          <p className="hint">Bitişik dizilimde bıçak kenardan kenara gider; iç işaretleri kapatıp yalnız dış kenara kros bastırabilirsin.</p>
        </>
      )}
      <AcmaKapama label="Tabaka numarası" value={c.pageNumbers} change={(pageNumbers) => degistir({ pageNumbers })} />
    </AyarBolumu>
  );
}

function kunyeOrtami(c: DuzenAyarlari): KunyeOrtami {
  return { metinGenisligi, zaman: Date.now(), renkProfili: ciktiProfiliAdi(c.ciktiProfili) };
}

function KunyeBolumu({ b }: { b: DenetciBaglami }) {
  const { c, degistir, birim } = b;
  const slug = kunyeAyariniDuzelt(c.slug);
  const tabaka = { width: c.sw, height: c.sh };
  const onYuzler = Math.max(1, b.yuzler?.filter((y) => !y.back).length ?? 1);
  const o = kunyeOrtami(c);
  const { metin, kutu } = kunyeOnizlemesi(c, onYuzler, o);
  const yaz = (d: Partial<Kunye>) => degistir(kunyeYamasi(c, d));
  const bilgi = b.y.is.info ?? {};
  const bilgiYaz = (d: Partial<IsBilgileri>) => b.bilgiGuncelle({ customer: '', reference: '', notes: '', ...bilgi, ...d });
  const ilkYuz = b.yuzler?.[0];
  let serit;
  try {
    serit = ilkYuz ? boundingRect(colorStripPatches(ilkYuz, c)) : undefined;
  } catch {
    serit = undefined;
  }
  const gosterilen = b.yuzler?.[b.g.face] ?? ilkYuz;
  const disarida = slug.enabled && rectOutsideSheet(kutu, tabaka);
  const iste =
    slug.enabled &&
    !!gosterilen?.cells.some((g) => {
      if (g.page === null) return false;
      const t = g.bleed ?? c.bleed;
      return rectsOverlap(kutu, { x: g.x - t, y: g.y - t, w: g.w + 2 * t, h: g.h + 2 * t });
    });
  const seritte = slug.enabled && !!serit && rectsOverlap(kutu, serit);
  const W = metinGenisligi(metin || 'Künye', slug.size);

  return (
    <AyarBolumu title="Künye (iş bilgileri)" id="kunye-ayarlari" open={slug.enabled}>
      <AcmaKapama label="Künyeyi tabakaya bas" value={slug.enabled} change={(on) => degistir(kunyeAcmaYamasi(c, on, o))} />
      {slug.enabled && (
        <>
          <p className="hint">
            Aşağıdaki bilgiler tabakanın kenarına tek satır basılır — üstteki ⓘ İş bilgileri çubuğuyla aynı alanlar. Künyenin yerini önizlemede sürükleyerek ya da köşe
            seçimiyle ayarla.
          </p>
          <MetinAlani label="Müşteri" placeholder="Örn. Ahmet Matbaa" value={bilgi.customer ?? ''} change={(customer) => bilgiYaz({ customer })} />
          <MetinAlani label="İş / sipariş referansı" placeholder="Örn. SP-2026/114" value={bilgi.reference ?? ''} change={(reference) => bilgiYaz({ reference })} />
          <MetinAlani label="Not" placeholder="Kısa not" value={bilgi.notes ?? ''} change={(notes) => bilgiYaz({ notes })} />
          <MetinAlani label="Künye metni" placeholder={VARSAYILAN_KUNYE_KALIBI} value={slug.template} change={(template) => yaz({ template })} />
          <div className="kunye-alanlari" role="group" aria-label="Künye alanları">
            {KUNYE_ALANLARI.map((a) => (
              <button key={a.key} type="button" title={a.hint} onClick={() => yaz({ template: kunyeAlaniEkle(slug.template, a.key) })}>
                {a.key}
              </button>
            ))}
          </div>
          <p className="hint">
            Tabaka 1'de basılacak: {metin ? <strong>{metin}</strong> : '(boş — künye basılmaz)'}
          </p>
          <label className="control">
            <span>Köşe</span>
            <select
              aria-label="Köşe"
              value=""
              onChange={(e) => {
                const k = e.currentTarget.value;
                if (k) yaz(kunyeKoseKonumu(k, kutu, tabaka));
              }}
            >
              <option value="" disabled>
                Köşe seç…
              </option>
              <option value="bottom-left">Sol alt</option>
              <option value="bottom-right">Sağ alt</option>
              <option value="top-left">Sol üst</option>
              <option value="top-right">Sağ üst</option>
            </select>
          </label>
          <div className="iki-sutun">
            <OlcuAlani label="Künye X" value={slug.x} min={-2000} max={2000} change={(x) => yaz({ x })} />
            <OlcuAlani label="Künye Y" value={slug.y} min={-2000} max={2000} change={(y) => yaz({ y })} />
          </div>
          <div className="slug-quick">
            <OlcuAlani label="Punto" unit="pt" value={slug.size} min={3} max={72} step={0.5} change={(size) => yaz({ size })} />
            <ParcaliSecim
              label="Künyenin kenarı"
              value={kunyeKenarTuru(slug, tabaka)}
              options={{ long: 'Uzun kenar', short: 'Kısa kenar' }}
              change={(v) => yaz(kunyeKenarKonumu(v as 'long' | 'short', slug, W, tabaka, 5, serit))}
            />
            <button type="button" title="Yazıyı ters çevir" onClick={() => yaz({ rotation: ((slug.rotation + 180) % 360) as Kunye['rotation'] })}>
              ↻ Ters çevir
            </button>
          </div>
          <SecimKutusu
            label="Yön"
            value={String(slug.rotation)}
            options={{ '0': 'Yatay', '90': 'Saat yönü 90°', '180': 'Ters', '270': 'Saat tersi 90°' }}
            change={(v) => yaz({ rotation: Number(v) as Kunye['rotation'] })}
          />
          <SecimKutusu
            label="Hangi yüze"
            value={slug.faces}
            options={{ all: 'Ön ve arka', front: 'Yalnız ön yüz', back: 'Yalnız arka yüz' }}
            change={(v) => yaz({ faces: v as Kunye['faces'] })}
          />
          {disarida && <p className="hint warn">Künye tabakanın dışında kalıyor — basılmaz. Köşe seç ya da X/Y değerlerini düzelt.</p>}
          {iste && <p className="hint warn">Künye işin üzerine geliyor; kesimden sonra kartın üstünde kalır. Köşe seç ya da boş bir kenara sürükle.</p>}
          {seritte && (
            <p className="hint warn">
              Künye CMYK ölçüm şeridinin üstüne geliyor; ikisi de okunmaz basılır. Künyeyi sürükle ya da kenar düğmesine yeniden bas, şeridin yanına geçer.
            </p>
          )}
        </>
      )}
    </AyarBolumu>
  );
}

function MetinAlani({ label, value, placeholder, change }: { label: string; value: string; placeholder: string; change: (v: string) => void }) {
  return (
    <label className="control stack">
      <span>{label}</span>
      <input type="text" aria-label={label} value={value} placeholder={placeholder} onChange={(e) => change(e.currentTarget.value)} />
    </label>
  );
}

const BROSUR_IPUCU =
  'Katlama işaretleri kesikli ve siyah (K %100) basılır, kroslar gibi kesimin dışında durur; kesimci kros ile karıştırmaz. Bitişik dizilimde iki göz arasındaki işaretler tasarıma binmesin diye basılmaz.';

function BrosurBolumu({ b }: { b: DenetciBaglami }) {
  const { c, degistir, birim } = b;
  const F = c.brosur as BrosurKatlamasi | undefined;
  const yaz = (d: Partial<BrosurKatlamasi>) => F && degistir({ brosur: { ...F, ...d } });
  const panel = F ? brosurPanelMetni(F, c, birim) : undefined;
  return (
    <AyarBolumu title="Broşür katlama" open={!!F}>
      <AcmaKapama label="Katlama işaretlerini ekle" value={!!F} change={(on) => degistir({ brosur: on ? { ...VARSAYILAN_BROSUR } : undefined })} />
      {F && panel && (
        <>
          <SecimKutusu label="Katlama türü" value={F.tur} options={BROSUR_TURU_ADLARI} change={(tur) => yaz({ tur: tur as BrosurTuru })} />
          <SecimKutusu
            label="Panel yönü"
            value={F.yon ?? 'dikey'}
            options={{ dikey: 'Paneller yan yana (dikey katlama)', yatay: 'Paneller alt alta' }}
            change={(yon) => yaz({ yon: yon as BrosurKatlamasi['yon'] })}
          />
          {BROSUR_KATLAMALARI[F.tur]?.kisaVar && (
            <OlcuAlani label="İçe katlanan panel ne kadar kısa" value={F.kisa ?? 0} min={0} max={20} change={(kisa) => yaz({ kisa })} />
          )}
          <p className="hint">{BROSUR_KATLAMALARI[F.tur]?.aciklama}</p>
          {panel.hata ? <p className="hint warn">{panel.hata}</p> : <p className="hint">{panel.metin}</p>}
          {F.tur === 'sargi' && (
            <AcmaKapama
              label="1. sayfa iç yüz (kısa panel ters tarafta)"
              value={!!F.ters}
              change={(on) => {
                const { ters: _t, ...kalan } = F;
                degistir({ brosur: on ? { ...F, ters: true } : kalan });
              }}
            />
          )}
          <p className="hint">{BROSUR_IPUCU}</p>
        </>
      )}
    </AyarBolumu>
  );
}

function SirtBolumu({ b }: { b: DenetciBaglami }) {
  const { c, degistir, birim } = b;
  const s = sirtAyari(c);
  const yaz = (d: Parameters<typeof sirtYamasi>[1]) => degistir(sirtYamasi(c, d));
  const u = UNIT_LABELS[birim];
  const bir = (mm: number) => (mm / (birim === 'mm' ? 1 : birim === 'cm' ? 10 : 25.4)).toFixed(1).replace('.', ',');
  const anchor = spineAnchor({ spine: s });
  const X = spinePosition({ spine: s, w: c.w });
  const genislik = s.width ?? 12;
  const d = s.hingeDistance ?? 6;
  const renk = (tur: string) => SPINE_PREVIEW_COLORS[spineMarkColor(tur, { spine: s })];
  return (
    <AyarBolumu title="Kapak / sırt işaretleri" open={!!s.enabled}>
      <AcmaKapama label="Sırt / kırım işaretlerini ekle" value={!!s.enabled} change={(enabled) => yaz({ enabled })} />
      {s.enabled && (
        <>
          <p className="hint">Tasarımda var olan sırtı işaretler; boşluk eklemez. Ölçüler net kesim sınırından alınır.</p>
          <OlcuAlani label="Sırt kalınlığı" value={genislik} min={0.1} max={200} change={(width) => yaz({ width })} />
          <SecimKutusu
            label="Sırt konumu"
            value={anchor}
            options={{ center: 'Ortalı', left: 'Soldan · arka kapak eni', right: 'Sağdan · ön kapak eni' }}
            change={(v) => degistir(sirtKonumuYamasi({ spine: s, w: c.w }, v as 'center' | 'left' | 'right'))}
          />
          {anchor === 'left' && <OlcuAlani label="Arka kapak eni" value={s.backWidth ?? 150} min={0.1} max={2000} change={(backWidth) => yaz({ backWidth })} />}
          {anchor === 'right' && (
            <OlcuAlani label="Ön kapak eni" value={s.frontWidth ?? s.backWidth ?? 150} min={0.1} max={2000} change={(frontWidth) => yaz({ frontWidth })} />
          )}
          <OlcuAlani label="Sırt kaydırma (+ sağa, − sola)" value={s.shift ?? 0} min={-200} max={200} change={(shift) => yaz({ shift })} />
          <p className="hint">{`Arka: ${bir(X)} ${u} · Sırt: ${bir(genislik)} ${u} · Ön: ${bir(c.w - X - genislik)} ${u}`}</p>
          <SecimKutusu
            label="Kırım (sırt) kros rengi"
            value={s.spineColor ?? 'red'}
            options={{ red: 'Kırmızı · M %100 + Y %100', black: 'Siyah · K %100' }}
            change={(v) => yaz({ spineColor: v as 'red' | 'black' })}
          />
          <AcmaKapama label="Sırt ortası işareti" value={s.center !== false} change={(center) => yaz({ center })} />
          {s.center !== false && <p className="hint">{`Sırt ortası: soldan ${bir(X + genislik / 2)} ${u} · krosun ucunda T şeklinde.`}</p>}
          <AcmaKapama label="Katlama pilyajı krosları" value={!!s.hinge} change={(hinge) => yaz({ hinge })} />
          {s.hinge && (
            <>
              <OlcuAlani label="Pilyaj mesafesi (sırt çizgisinden dışa)" value={d} min={0.1} max={100} change={(hingeDistance) => yaz({ hingeDistance })} />
              <SecimKutusu
                label="Katlama pilyajı rengi"
                value={s.hingeColor ?? 'cyan'}
                options={{ cyan: 'Mavi · C %100', magenta: 'Magenta · M %100', black: 'Siyah · K %100' }}
                change={(v) => yaz({ hingeColor: v as 'cyan' | 'magenta' | 'black' })}
              />
              <p className="hint">{`Soldan: pilyaj ${bir(X - d)} · sırt ${bir(X)} · sırt ${bir(X + genislik)} · pilyaj ${bir(X + genislik + d)} ${u}`}</p>
            </>
          )}
          <p className="hint sirt-lejant">
            <span style={{ color: renk('spine') }}>━ ━</span> kırım · <span style={{ color: renk('center') }}>━ · ━</span> sırt ortası ·{' '}
            <span style={{ color: SPINE_PREVIEW_COLORS[s.hingeColor ?? 'cyan'] }}>┅┅</span> katlama pilyajı — ekranda kılavuzdur, PDF'e basılmaz.
          </p>
          <SecimKutusu
            label="Sırt işareti kenarları"
            value={s.edges ?? 'both'}
            options={{ both: 'Üst ve alt', top: 'Yalnız üst', bottom: 'Yalnız alt' }}
            change={(v) => yaz({ edges: v as 'both' | 'top' | 'bottom' })}
          />
          <OlcuAlani label="Sırt işareti boyu" value={s.length ?? 3} min={0.1} max={20} change={(length) => yaz({ length })} />
          <OlcuAlani label="Sırt işareti uzaklığı" value={s.offset ?? 3} min={0} max={30} change={(offset) => yaz({ offset })} />
          <OlcuAlani label="Sırt çizgi kalınlığı" value={s.thickness ?? 0.2} min={0.05} max={2} step={0.05} change={(thickness) => yaz({ thickness })} />
        </>
      )}
    </AyarBolumu>
  );
}

function SeritBolumu({ b }: { b: DenetciBaglami }) {
  const { c, degistir, birim } = b;
  const u = UNIT_LABELS[birim];
  const yatay = seritYatayMi(c);
  const ad = seritTarafAdlari(c);
  const uzak = c.stripEdge === 'bottom' || c.stripEdge === 'right';
  return (
    <AyarBolumu title="CMYK ölçüm şeridi" open={false}>
      <AcmaKapama label="CMYK ölçüm şeridi ekle" value={c.strip} change={(strip) => degistir({ strip })} />
      {c.strip && (
        <>
          <div className="strip-sample" aria-label="Ölçüm şeridi gözleri">
            {COLOR_STRIP_PATCHES.map((p, i) =>
              p.kind === 'kayma' ? (
                <span key={i} className="kayma" title="Kayma / çiftleme hedefi" />
              ) : (
                <span key={i} style={{ background: inkPreviewColor(p.ink) }} title={inkPatchLabel(p.ink)} />
              ),
            )}
          </div>
          <p className="hint">
            Ton kademeleri (C, M, Y, K · %100/75/50/25) · üst üste basım (CM, CY, MY, CMY) · gri denge · register · kayma hedefi
            <br />
            {`${COLOR_STRIP_PATCHES.length} göz · her göz ${uzunluk(STRIP_PATCH_SIZE, birim)} × ${uzunluk(STRIP_PATCH_SIZE, birim)} ${u} · toplam ${uzunluk(STRIP_LENGTH, birim)} ${u}`}
          </p>
          <Etiketli ad="Şerit kenarı">
            <ParcaliSecim
              label="Şerit kenarı"
              value={c.stripLength === 'short' ? 'short' : 'long'}
              options={{ long: 'Uzun kenar', short: 'Kısa kenar' }}
              change={(v) => degistir({ stripLength: v as 'long' | 'short' })}
            />
          </Etiketli>
          <Etiketli ad="Taraf">
            <ParcaliSecim label="Taraf" value={uzak ? 'far' : 'near'} options={ad} change={(v) => degistir(seritTarafYamasi(v as 'near' | 'far'))} />
          </Etiketli>
          <Etiketli ad="Kenar boyunca">
            <ParcaliSecim
              label="Kenar boyunca"
              value={c.stripAlign ?? 'center'}
              options={yatay ? { start: 'Sol', center: 'Orta', end: 'Sağ' } : { start: 'Üst', center: 'Orta', end: 'Alt' }}
              change={(v) => degistir({ stripAlign: v as 'start' | 'center' | 'end' })}
            />
          </Etiketli>
          <OlcuAlani label="Şerit kenar mesafesi" value={c.stripMargin} min={0} max={100} change={(stripMargin) => degistir({ stripMargin })} />
          <div className="iki-sutun">
            <OlcuAlani label="Şerit X" value={c.stripX} min={-1000} max={2000} change={(stripX) => degistir({ stripX })} />
            <OlcuAlani label="Şerit Y" value={c.stripY} min={-1000} max={2000} change={(stripY) => degistir({ stripY })} />
          </div>
        </>
      )}
    </AyarBolumu>
  );
}

function Etiketli({ ad, children }: { ad: string; children: ReactNode }) {
  return (
    <div className="control stack">
      <span>{ad}</span>
      {children}
    </div>
  );
}

function EyeMarkBolumu({ b }: { b: DenetciBaglami }) {
  const { c, degistir } = b;
  const sticker = stickerIsiMi(c);
  const taban = b.y.taban;
  const marks = taban.eyeMarks ?? [];
  const tabakalar = Math.max(1, new Set((b.yuzler ?? []).map((y) => y.sheet)).size);
  return (
    <AyarBolumu
      title="Etiket kesimi (eye mark)"
      open={sticker ? marks.length > 0 || taban.makineIsareti !== undefined : !!b.hazirIsaretMetni}
      explanation={sticker ? 'Kesim makinesinin okuyacağı işaretler. Sticker’lar bu işaretlerin ve künyenin üstüne dizilmez.' : undefined}
    >
      {/* Sticker sheets go to the cutter as label sheets do: the machine's own marks are offered there too. */}
      {(sticker || c.etiketIsi === true) && <MakineIsaretiBolumu b={b} {...(!sticker && b.hazirIsaretMetni ? { hazir: b.hazirIsaretMetni } : {})} />}
      <EyeMarkPaneli marks={marks} tabakaSayisi={tabakalar} onChange={(eyeMarks) => degistir({ eyeMarks })} />
    </AyarBolumu>
  );
}
