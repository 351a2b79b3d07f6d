// The inspector's sheet and size sections: the sheet ("Tabaka") with duplex and fixed faces, trim
// and scale ("Kesim ve ölçek"), the advanced placement and content settings, and for jobs without a
// layout the content box, the selected page's size and the one-size switch.

import { useState } from 'react';

import { UNIT_LABELS } from '../imposition/birimler';
import type { DuzenAyarlari, KaynakKutusu, KonumAdi, OlceklendirmeKipi } from '../imposition/duzenAyarlari';
import { hasMixedSourceSizes, pageGeometryAt } from '../imposition/sayfaGeometrisi';
import { AciklamaBalonu } from '../kit/AciklamaBalonu';
import { AcmaKapama, AyarBolumu, OlcuAlani, OlcuCifti, ParcaliSecim, SecimKutusu } from './AyarDenetimleri';
import type { DenetciBaglami } from './denetciBaglami';
import { BASILI_ALAN_OLCULEMEDI, basiliAlanYamasi, basiliSayfalariOku } from './sayfaDuzeltmeleri';
import { KENAR_PAYI_IPUCU } from './DenetciDuzen';
import { PdfEbadiNotu } from './Denetimler';
import { SheetFormats } from './KagitSecici';
import { ilkSayfaOlcusu } from './duzenCekirdegi';
import {
  ayriSayfalar,
  BELGEDEKI_KROSLAR,
  CIFT_TARAF_SECENEKLERI,
  ciftTarafDegeri,
  ciftTarafYamasi,
  gozlerDonukMu,
  KAYNAK_KUTU_SECENEKLERI,
  kaynakKutuYamasi,
  kutuIpucu,
  OLCEK_SECENEKLERI,
  olcekDegeri,
  olcekYamasi,
  sabitYuzListeMi,
  sabitYuzOzeti,
  sayfaTasmasiDegisikligi,
  seciliSayfaOlcusu,
  seciliSayfaYamasi,
  tekOlcekSonucu,
  tekOlcuIpucu,
  tekOlcuYamasi,
  ucMmKesYamasi,
  uzunluk,
  type OlcekRaporu,
} from './denetciKurallari';
import type { SayfaOlcumuYaniti } from './sayfaOlcegi';
import { KONUM_ADLARI } from './yardimcilar';

const BEKLE = 600;

export function TabakaBolumleri({ b }: { b: DenetciBaglami }) {
  return (
    <>
      <TabakaBolumu b={b} />
      <KesimOlcekBolumu b={b} />
      <GelismisBolum b={b} />
    </>
  );
}

function TabakaBolumu({ b }: { b: DenetciBaglami }) {
  const { c, degistir } = b;
  const cift = c.mode === 'multi' && c.pattern !== 'mixed';
  const ozet = sabitYuzOzeti(c);
  return (
    <AyarBolumu title="Tabaka">
      <SheetFormats width={c.sw} height={c.sh} onChange={(sw, sh) => degistir({ sw, sh })} />
      <OlcuCifti
        label="Tabaka ebadı"
        fields={[
          { label: 'Tabaka eni', value: c.sw, min: 1, max: 2000, debounce: BEKLE, change: (sw) => degistir({ sw }) },
          { label: 'Tabaka boyu', value: c.sh, min: 1, max: 2000, debounce: BEKLE, change: (sh) => degistir({ sh }) },
        ]}
      />
      <button type="button" onClick={() => degistir({ sw: c.sh, sh: c.sw })}>
        Tabakayı çevir
      </button>
      {cift && (
        <>
          <SecimKutusu label="Çift taraflı baskı" value={ciftTarafDegeri(c)} options={CIFT_TARAF_SECENEKLERI} change={(v) => degistir(ciftTarafYamasi(v))} />
          <p className="hint">
            Makinenin tabakayı hangi kenardan çeviriyorsa onu seç. Arka yüzün gözleri ve ters–düz deseni buna göre aynalanır; yanlış kenar seçilirse ön ve arka birbirini
            tutmaz. Üst kenardan çevirmede (takla) arka yüz kendiliğinden 180° döner, ürün kitap gibi çevrilince dik okunur; takvim gibi yukarı çevrilen işte arka sayfaya
            elle 180° ver. «Yerinde çevrilir»: tabaka çevrilmez, her parça (ayrı kesilmiş sayfa ya da küçük malzeme) tablada olduğu yerde ters çevrilir. Arka yüz ön
            yüzle AYNI gözlerde basılır, aynalama yok: 1. sayfanın arkası olan 2. sayfa aynı gözde çıkar; kros, künye ve eye mark da arkada ön yüzle aynı yerdedir.
          </p>
        </>
      )}
      {cift && c.duplex && (
        <>
          <SabitYuz b={b} alan="fixedFront" label="Sabit ön yüz" />
          <SabitYuz b={b} alan="fixedBack" label="Sabit arka yüz" />
          <p className="hint">
            Bir sayfayı seçersen o yüz hep aynı kalır, öbür yüz sayfaları sırayla alır — ortak arkalı kartvizit işi böyle dizilir. Sabitlenen sayfa akan sıradan çıkarılır;
            ikisini birden sabitlersen tek tabaka basılır.
          </p>
          {ozet && <p className="hint">{ozet}</p>}
        </>
      )}
    </AyarBolumu>
  );
}

function SabitYuz({ b, alan, label }: { b: DenetciBaglami; alan: 'fixedFront' | 'fixedBack'; label: string }) {
  const { c, degistir } = b;
  const deger = c[alan] ?? 0;
  if (sabitYuzListeMi(c)) {
    const secenekler: Record<string, string> = { '0': 'Kapalı · sırayla ilerler' };
    for (const p of ayriSayfalar(c)) secenekler[String(p)] = `Hep ${p}. sayfa`;
    return <SecimKutusu label={label} value={String(deger)} options={secenekler} change={(v) => degistir({ [alan]: Number(v) })} />;
  }
  return <OlcuAlani label={label} unit="sayfa" value={deger} min={0} max={1000000} step={1} change={(v) => degistir({ [alan]: Math.round(v) })} />;
}

function KesimOlcekBolumu({ b }: { b: DenetciBaglami }) {
  const { c, degistir, birim, karisik } = b;
  const kapsam = b.g.olcuKapsami;
  const setKapsam = (olcuKapsami: 'all' | 'page') => b.y.gorunumuDegistir({ olcuKapsami });
  const [rapor, setRapor] = useState<OlcekRaporu | null>(null);
  const u = UNIT_LABELS[birim];
  const P = ilkSayfaOlcusu(c, b.y.is.source.firstPageMm);
  const dolu = c.order.filter((p) => typeof p === 'number').length;
  const kapsamVar = !karisik && c.ownSizes !== false && !!c.pageGeometries && c.order.length > 1;
  const blok = karisik || (kapsamVar && kapsam === 'page');
  const A = c.artW || c.w;
  const B = c.artH || c.h;
  const f2 = (mm: number) => uzunluk(mm, birim, 2);
  const f3 = (mm: number) => uzunluk(mm, birim, 3);
  const kirp = ucMmKesYamasi(c);

  return (
    <AyarBolumu title="Kesim ve ölçek">
      {hasMixedSourceSizes(c) && (
        <AcmaKapama
          label="Her sayfa kendi ebadında"
          value={c.ownSizes !== false}
          change={(ownSizes) => degistir({ ownSizes })}
          explanation="Kapatınca bütün sayfalar aşağıdaki tek kesim ebadına göre yerleşir; ölçek ve kesim elle girilir."
        />
      )}
      {kapsamVar && (
        <SecimKutusu
          label="Bu ebat neye uygulansın"
          value={kapsam}
          options={{ all: 'Bütün sayfalar', page: `Yalnız seçili sayfa (${b.g.selected + 1})` }}
          change={(v) => setKapsam(v as 'all' | 'page')}
        />
      )}
      {blok ? (
        <SeciliSayfaBlogu b={b} />
      ) : (
        <>
          <PdfEbadiNotu kaynak={P} w={c.w} h={c.h} birim={birim} match={() => degistir({ w: P.width, h: P.height, artW: P.width, artH: P.height })} />
          <OlcuCifti
            label="Kesim ebadı"
            fields={[
              { label: 'Sayfa eni', value: c.w, min: 1, max: 2000, debounce: BEKLE, change: (w) => degistir({ w }) },
              { label: 'Sayfa boyu', value: c.h, min: 1, max: 2000, debounce: BEKLE, change: (h) => degistir({ h }) },
            ]}
          />
          <button
            type="button"
            title="Sayfadaki basılı alanı ölçer; kesimi ve krosları işin kenarına alır, sayfanın boş kısmını atar."
            disabled={b.mesgul}
            onClick={() => void basiliAlanaGoreAl(b, 'hepsi')}
          >
            {dolu > 1 ? 'Kesimi basılı alana göre al (her sayfa ayrı)' : 'Kesimi basılı alana göre al'}
          </button>
          {c.scale === 'off' && (c.trimSlots || c.w < A - 0.5 || c.h < B - 0.5) && (
            <>
              <AcmaKapama label="Kesim dışını at, sayfaları kesim ebadında diz" value={!!c.trimSlots} change={(trimSlots) => degistir({ trimSlots })} />
              <p className="hint">
                {c.trimSlots
                  ? `Açık: her sayfa tabakada ${f2(c.w)} × ${f2(c.h)} ${u} yer kaplar; iş %100 kalır, kesimin dışında kalan kısmı atılır.`
                  : `Kapalı: kesim yalnız krosları içeri alır; her sayfa yine PDF sayfası kadar (${f2(A)} × ${f2(B)} ${u}) yer kaplar.`}
              </p>
            </>
          )}
          <p className="hint">
            Kesim ebadı hem krosların yerini hem gözün ölçüsünü belirler. Ölçeklendirme açıksa iş bu ebada göre yeniden ölçeklenir; kapalıysa iş kendi ölçeğinde kalır, yalnız
            kroslar oynar.
          </p>
          <SecimKutusu
            label="Ölçeklendirme"
            value={olcekDegeri(c)}
            options={OLCEK_SECENEKLERI}
            change={(v) => degistir(olcekYamasi(v as OlceklendirmeKipi, c, P))}
          />
          {c.scale === 'manual' && (
            <OlcuAlani label="Ölçek yüzdesi" unit="%" value={c.scalePercent} min={1} max={1000} change={(scalePercent) => degistir({ scalePercent })} />
          )}
          {(c.scale === 'fit' || c.scale === 'fill' || c.scale === 'stretch') && (
            <p className="hint">
              {`Ölçeklenen iş: ${f3(A)} × ${f3(B)} ${u} · ${c.scale === 'fit' ? 'Oran korunur.' : 'Oran korunur, taşan alan kesilir.'} Sonraki kesim değişiklikleri ölçeği değiştirmez.`}
            </p>
          )}
          <OlcuAlani label="İçerik kenar boşluğu" value={c.contentInset} min={0} max={500} change={(contentInset) => degistir({ contentInset })} />
          {c.contentInset > 0 && (
            <>
              <p className="hint">
                {`İçerik kutusu: ${f3(Math.max(0, A - 2 * c.contentInset))} × ${f3(Math.max(0, B - 2 * c.contentInset))} ${u}. Önizlemede mavi noktalı çerçeve bu alanı gösterir.`}
              </p>
              <div className="satir-dugme">
                <button type="button" disabled={b.mesgul || dolu === 0} onClick={() => void tekOlcekteSigdir(b, setRapor)}>
                  Tüm sayfaları tek ölçekte sığdır
                </button>
                <AciklamaBalonu etiket="Tüm sayfaları tek ölçekte sığdır: açıklama">
                  Ölçülen şey sayfanın kutusu değil, sayfadaki <strong>basılı alandır</strong>. Bütün sayfalara oran bozulmadan TEK ölçek uygulanır; ölçek, kutuya en çok
                  zorlanan sayfanın tam oturacağı değerdir.
                </AciklamaBalonu>
              </div>
              {rapor ? (
                <p className={'hint fit-report' + (rapor.ok ? '' : ' uyari')} role="status">
                  {rapor.text}
                </p>
              ) : (
                c.scale === 'off' && <p className="hint">Şu an ölçeklendirme kapalı: iş olduğu gibi basılır ve boşluğa taşabilir.</p>
              )}
            </>
          )}
          <button type="button" onClick={() => kirp && degistir(kirp)}>
            {`Her kenardan ${uzunluk(3, birim)} ${u} kes`}
          </button>
        </>
      )}
    </AyarBolumu>
  );
}

/** `basiliAlanaGoreAl`: measures the printed area of one entry or of all, then one step. */
async function basiliAlanaGoreAl(b: DenetciBaglami, hedef: number | 'hepsi'): Promise<void> {
  await b.mesgulIle(async () => {
    const c = b.y.etkin;
    try {
      const girdiler = hedef === 'hepsi' ? c.order.map((_, i) => i) : [hedef];
      const sayfalar = girdiler.map((i) => c.order[i]).filter((s): s is number => typeof s === 'number');
      if (sayfalar.length === 0) return;
      const { pageInkBoxesMm } = await import('../onizleme/onizlemeModulu');
      const olcum = await basiliSayfalariOku(b.y.is.source.bytes, sayfalar, (s) => pageInkBoxesMm(b.y.is.source.bytes, s));
      const r = basiliAlanYamasi(b.y.etkin, hedef, olcum, b.y.olculenGeometriler, b.birim);
      if (!r) return;
      if ('hata' in r) b.y.bildir(r.hata);
      else if (b.degistir(r.yama)) b.y.bildir(r.bildirim);
    } catch (e) {
      b.y.bildir(e instanceof Error && e.message ? e.message : BASILI_ALAN_OLCULEMEDI);
    }
  });
}

async function tekOlcekteSigdir(b: DenetciBaglami, setRapor: (r: OlcekRaporu) => void): Promise<void> {
  await b.mesgulIle(async () => {
    const c = b.y.etkin;
    try {
      const sayfalar = [...new Set(c.order.filter((p): p is number => typeof p === 'number'))];
      const { pageInkSizesMm } = await import('../onizleme/onizlemeModulu');
      const olculer = await pageInkSizesMm(b.y.is.source.bytes, sayfalar, (biten, toplam) => {
        if (biten % 5 === 0 || biten === toplam) b.y.bildir(`Sayfaların basılı alanı ölçülüyor… ${biten}/${toplam}`);
      });
      let bos = 0;
      for (const p of sayfalar) if (olculer.has(p) && olculer.get(p) === null) bos++;
      const { sayfayaGoreOlcek } = await import('./sayfaOlcegi');
      const yanit = (p: number): SayfaOlcumuYaniti => {
        if (!olculer.has(p)) return 'olculemedi';
        return olculer.get(p) ?? 'bos';
      };
      const r = await sayfayaGoreOlcek(b.y.is.source.bytes, c, yanit);
      const murekkep = r ? (olculer.get(r.page) ?? undefined) : undefined;
      const s = tekOlcekSonucu(r, c, murekkep, bos, b.birim);
      if (s.yama) b.degistir(s.yama);
      setRapor(s.rapor);
      b.y.bildir(s.rapor.text);
    } catch (e) {
      const m = e instanceof Error && e.message ? e.message : 'Ölçek hesaplanamadı.';
      setRapor({ ok: false, text: 'Ölçüm yapılamadı: ' + m });
      b.y.bildir(m);
    }
  });
}

function SeciliSayfaBlogu({ b }: { b: DenetciBaglami }) {
  const { c, karisik, birim, degistir } = b;
  const S = b.g.selected;
  const donuk = gozlerDonukMu(c, karisik);
  const o = seciliSayfaOlcusu(c, S, donuk);
  if (!o) return <p className="hint">Ebadını ayarlamak için soldaki listeden ya da tabakadan bir sayfa seç.</p>;
  const yaz = (d: Parameters<typeof seciliSayfaYamasi>[2]) => degistir(seciliSayfaYamasi(c, S, d, donuk));
  const kopya = c.copyOverrides?.[String(S)];
  const sayfa = c.order[S] as number;
  const fit = kopya?.fit ?? false;
  const u = UNIT_LABELS[birim];
  const olculen = b.y.olculenGeometriler?.[sayfa - 1];
  const ozel = !!kopya || !!c.pageOverrides?.[String(sayfa)];
  return (
    <div className="secili-sayfa-blogu">
      <p className="hint">{`Sayfa ${S + 1} · yalnız bu sayfaya uygulanır`}</p>
      <OlcuCifti
        label="Bu sayfanın kesim ebadı"
        fields={[
          { label: 'Bu sayfanın eni', value: o.width, min: 1, max: 2000, debounce: BEKLE, change: (v) => yaz({ width: Math.round(v * 1000) / 1000 }) },
          { label: 'Bu sayfanın boyu', value: o.height, min: 1, max: 2000, debounce: BEKLE, change: (v) => yaz({ height: Math.round(v * 1000) / 1000 }) },
        ]}
      />
      <OlcuAlani label="Bu sayfanın taşması" value={o.bleed} min={0} max={50} change={(v) => yaz(sayfaTasmasiDegisikligi(o, v))} />
      <div className="satir-dugme">
        <button type="button" disabled={b.mesgul} onClick={() => void basiliAlanaGoreAl(b, S)}>
          Bu sayfayı basılı alana göre al
        </button>
        <button type="button" disabled={b.mesgul} onClick={() => void basiliAlanaGoreAl(b, 'hepsi')}>
          Hepsini basılı alanlarına göre al
        </button>
      </div>
      <div className="control">
        <span>İçerik bu ebada</span>
        <div className="segmented segmented-full" role="group" aria-label="İçerik bu ebada">
          {(
            [
              [false, 'Olduğu gibi', 'İçerik ölçeklenmez; kesim ebadı içeriği kırpar ya da çevresinde boşluk kalır'],
              [true, 'Sığdır', 'Oran korunur, tasarımın tamamı görünür; oran farklıysa kenarlarda boşluk kalır'],
              ['doldur', 'Doldur', 'Oran korunur, alan tamamen kaplanır; taşan kenar kesilir (zeminli işler için)'],
            ] as const
          ).map(([v, m, t]) => (
            <button key={String(v)} type="button" title={t} className={fit === v ? 'on' : undefined} aria-pressed={fit === v} onClick={() => yaz({ fit: v })}>
              {m}
            </button>
          ))}
        </div>
      </div>
      {fit === true && <p className="hint">Zeminli işte kenarda beyaz şerit kalıyorsa Doldur'u seç: alan kaplanır, taşan kenar kesilir.</p>}
      {fit === 'doldur' && <p className="hint">Oran farklı olduğu için tasarımın bir kenarı kesilir; yazının kenara yakın olmadığına bak.</p>}
      {ozel && olculen && (
        <button
          type="button"
          onClick={() => {
            const copyOverrides = { ...(c.copyOverrides ?? {}) };
            delete copyOverrides[String(S)];
            const pageOverrides = { ...(c.pageOverrides ?? {}) };
            delete pageOverrides[String(sayfa)];
            degistir({ copyOverrides, pageOverrides });
          }}
        >
          {`PDF’teki ölçüye dön (${uzunluk(olculen.width, birim)} × ${uzunluk(olculen.height, birim)} ${u}, taşma ${uzunluk(olculen.bleed, birim)} ${u})`}
        </button>
      )}
    </div>
  );
}

function KonumIzgarasi({ value, change }: { value: KonumAdi; change: (v: KonumAdi) => void }) {
  return (
    <div className="control">
      <span>Konum</span>
      <div className="konum-izgarasi" role="group" aria-label="Tabakadaki konum">
        {(Object.keys(KONUM_ADLARI) as KonumAdi[]).map((k) => (
          <button
            key={k}
            type="button"
            title={KONUM_ADLARI[k]}
            aria-label={'Konum: ' + KONUM_ADLARI[k]}
            aria-pressed={value === k}
            className={value === k ? 'on' : undefined}
            onClick={() => change(k)}
          />
        ))}
      </div>
    </div>
  );
}

function KaynakKutuDenetimleri({ b }: { b: DenetciBaglami }) {
  const { c, degistir, birim } = b;
  const kutular = b.y.is.source.boxesMm;
  const ipucu = kutuIpucu(c, kutular, birim);
  return (
    <>
      <SecimKutusu label="Kaynak kutu" value={c.crop} options={KAYNAK_KUTU_SECENEKLERI} change={(v) => degistir(kaynakKutuYamasi(v as KaynakKutusu, kutular))} />
      {c.crop === 'custom' && (
        <>
          <OlcuCifti
            label="Sol · Sağ"
            separator="·"
            fields={[
              { label: 'Sol kırpma', value: c.cropLeft, min: 0, max: 2000, change: (cropLeft) => degistir({ cropLeft }) },
              { label: 'Sağ kırpma', value: c.cropRight, min: 0, max: 2000, change: (cropRight) => degistir({ cropRight }) },
            ]}
          />
          <OlcuCifti
            label="Üst · Alt"
            separator="·"
            fields={[
              { label: 'Üst kırpma', value: c.cropTop, min: 0, max: 2000, change: (cropTop) => degistir({ cropTop }) },
              { label: 'Alt kırpma', value: c.cropBottom, min: 0, max: 2000, change: (cropBottom) => degistir({ cropBottom }) },
            ]}
          />
        </>
      )}
      {ipucu && (
        <>
          <p className="hint">{ipucu}</p>
          <button type="button" onClick={() => degistir(BELGEDEKI_KROSLAR)}>
            Belgedeki krosları kullan
          </button>
          <p className="hint">Kaynak kutu “Belge formatı” olur ve programın kendi kesim işaretleri kapatılır; yoksa iki kat kros basılır.</p>
        </>
      )}
    </>
  );
}

function GelismisBolum({ b }: { b: DenetciBaglami }) {
  const { c, degistir } = b;
  const cok = c.mode === 'multi';
  return (
    <AyarBolumu
      title="Gelişmiş ayarlar"
      id="gelismis-ayarlar"
      open={false}
      explanation={`Tabakadaki konum${cok ? '' : ', tabaka kenar payı'}, kesim kutusu, içerik ölçeği ve yeri. Çoğu işte gerekmez.`}
    >
      <AyarBolumu title="Tabakadaki konum" nested open={false}>
        <KonumIzgarasi value={c.position} change={(position) => degistir({ position })} />
        <OlcuCifti
          label="Kaydırma"
          separator="·"
          fields={[
            { label: 'Yatay kaydırma', value: c.offsetX, min: -1000, max: 2000, change: (offsetX) => degistir({ offsetX }) },
            { label: 'Dikey kaydırma', value: c.offsetY, min: -1000, max: 2000, change: (offsetY) => degistir({ offsetY }) },
          ]}
        />
        {!cok && (
          <>
            <OlcuAlani label="Tabaka kenar payı" value={c.margin} min={0} max={200} change={(margin) => degistir({ margin })} />
            <p className="hint">{KENAR_PAYI_IPUCU}</p>
          </>
        )}
      </AyarBolumu>
      <AyarBolumu title="Sayfa içeriği" nested open={false}>
        <KaynakKutuDenetimleri b={b} />
        <SecimKutusu label="İçeriğin gözdeki yeri" value={c.contentPosition} options={KONUM_ADLARI} change={(v) => degistir({ contentPosition: v as KonumAdi })} />
        <AcmaKapama label="Otomatik döndür" value={c.autoRotate} change={(autoRotate) => degistir({ autoRotate })} />
        <SecimKutusu
          label="Ters çevir"
          value={c.mirror}
          options={{ none: 'Kapalı', horizontal: 'Yatay', vertical: 'Dikey' }}
          change={(v) => degistir({ mirror: v as DuzenAyarlari['mirror'] })}
        />
        <OlcuCifti
          label="Kaydırma"
          separator="·"
          fields={[
            { label: 'İçerik X', value: c.contentX, min: -1000, max: 2000, change: (contentX) => degistir({ contentX }) },
            { label: 'İçerik Y', value: c.contentY, min: -1000, max: 2000, change: (contentY) => degistir({ contentY }) },
          ]}
        />
      </AyarBolumu>
    </AyarBolumu>
  );
}

/** The sections of a job without a layout, after "Sayfa düzeni". */
export function TekSutunBolumleri({ b }: { b: DenetciBaglami }) {
  const { c, degistir, birim } = b;
  const ipucu = kutuIpucu(c, b.y.is.source.boxesMm, birim);
  const geometri = !!c.pageGeometries && typeof c.order[b.g.selected] === 'number' && !!pageGeometryAt(c, b.g.selected);
  return (
    <>
      <AyarBolumu title="Sayfa içeriği" open={!!ipucu}>
        <KaynakKutuDenetimleri b={b} />
      </AyarBolumu>
      {c.sourceSize && c.pageGeometries && (
        <AyarBolumu
          title="Seçili sayfanın ebadı"
          explanation="Ebadı değiştirince iş küçülmez, kroslar yeni ebadın köşelerine gelir. Taşma işin içinden alınır: kroslar her kenardan taşma kadar içeri girer. Başka sayfaya tıklayınca onun ölçüsü gelir."
        >
          {geometri ? <SeciliSayfaBlogu b={b} /> : <p className="hint">Ebadını ayarlamak için soldaki listeden ya da tabakadan bir sayfa seç.</p>}
        </AyarBolumu>
      )}
      <AyarBolumu title="Sayfa ölçüsünü eşitle" open={!c.sourceSize}>
        <AcmaKapama
          label="Bütün sayfaları tek ölçüye getir"
          value={!c.sourceSize}
          change={(ac) => degistir(tekOlcuYamasi(ac, c))}
          explanation="Kapalıyken her sayfa kendi ölçüsünde çıkar. Müşteriden farklı ebatlarda sayfa geliyorsa aç: hepsi aşağıdaki sayfa ölçüsüne oturur."
        />
        {!c.sourceSize && (
          <>
            <OlcuCifti
              label="Sayfa ebadı"
              fields={[
                { label: 'Sayfa eni', value: c.sw, min: 1, max: 2000, change: (v) => degistir({ sw: v, w: v, artW: v }) },
                { label: 'Sayfa boyu', value: c.sh, min: 1, max: 2000, change: (v) => degistir({ sh: v, h: v, artH: v }) },
              ]}
            />
            <OlcuAlani label="Kenar boşluğu" value={c.contentInset} min={0} max={500} change={(contentInset) => degistir({ contentInset })} />
            <ParcaliSecim
              label="İçerik"
              value={c.scale === 'fit' ? 'fit' : 'off'}
              options={{ fit: 'Sığdır · boşluğun içine ölçekle', off: 'Orijinal ölçek · yalnız ortala' }}
              change={(v) => degistir({ scale: v as OlceklendirmeKipi })}
            />
            <p className="hint">{tekOlcuIpucu(c, birim)}</p>
          </>
        )}
      </AyarBolumu>
    </>
  );
}
